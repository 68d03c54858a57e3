/* Ids shared by the resource script and the code. The bitmap and the icon
   are named resources ("ID_SPLASH_BMP", "ID_SPLASH_ICON"), so they have no
   number here. */
#ifndef STRIX_RESOURCE_IDS_H
#define STRIX_RESOURCE_IDS_H

/* Items and messages: made from launcher/base/config_items.txt. */
#include "config_ids.h"

/* The error dialog. */
#define IDD_ERROR_LOG 101
#define IDC_ERROR_LOG_OK 2
#define IDC_ERROR_LOG_TEXT 1000

#endif
