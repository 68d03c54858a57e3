/* Ids and names shared by the resource script, the launcher and the kit. The
   bitmap and the icon are named resources, so they have a name, not a
   number. */
#ifndef STRIX_RESOURCE_IDS_H
#define STRIX_RESOURCE_IDS_H

/* Items and messages: made from launcher/base/config_items.txt. */
#include "config_ids.h"

/* The splash picture and the program's icon. */
#define SPLASH_BITMAP_NAME "ID_SPLASH_BMP"
/* The same picture made for a screen scale (optional; the kit's bitmap125
   and so on): each is the 100 % size times the scale, rounded. */
#define SPLASH_BITMAP_125_NAME "ID_SPLASH_BMP125"
#define SPLASH_BITMAP_150_NAME "ID_SPLASH_BMP150"
#define SPLASH_BITMAP_175_NAME "ID_SPLASH_BMP175"
#define SPLASH_BITMAP_200_NAME "ID_SPLASH_BMP200"
#define SPLASH_BITMAP_250_NAME "ID_SPLASH_BMP250"
#define SPLASH_BITMAP_300_NAME "ID_SPLASH_BMP300"
#define SPLASH_ICON_NAME "ID_SPLASH_ICON"

/* The error dialog. Its static line is this text and the application's name
   with a colon; the kit writes it anew for every build. */
#define IDD_ERROR_LOG 101
#define ERROR_LOG_INTRO "An error occured while starting up "
#define IDC_ERROR_LOG_OK 2
#define IDC_ERROR_LOG_TEXT 1000

#endif
