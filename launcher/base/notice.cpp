// The message box of a failure and its page offer.
#include "base/notice.h"

#include <string.h>

#include "base/config.h"
#include "base/console_build.h"
#include "base/console_output.h"
#include "base/text.h"
#include "base/web_address.h"
#include "base/web_page.h"

// The configured page when it is one the shell may open; empty otherwise.
// An address too long for the buffer is none: cut, it would name another
// page (the start refuses such an item anyway).
static void readPage(UINT pageItem, char *page, size_t capacity)
{
    page[0] = 0;
    if (!pageItem || !itemFits(pageItem, capacity))
        return;
    readTextItem(pageItem, page, capacity);
    if (!isWebAddress(page))
        page[0] = 0;
}

void showNotice(const char *text, UINT pageItem, UINT questionId, bool blankLine)
{
    char page[PATH_CAPACITY];
    readPage(pageItem, page, sizeof page);
    if (CONSOLE_BUILD) {
        writeToStandardError(text);
        if (page[0])
            writeToStandardError(page);
        return;
    }
    char title[PATH_CAPACITY];
    readTextItem(MSG_ERROR_TITLE, title, sizeof title);
    if (!page[0]) {
        MessageBoxA(0, text, title, MB_OK | MB_ICONERROR);
        return;
    }
    char asked[2 * PATH_CAPACITY], question[PATH_CAPACITY];
    // Read into a buffer of its own, so the text keeps all of its room.
    readTextItem(questionId, question, sizeof question);
    copyText(asked, sizeof asked, text);
    size_t length = strlen(asked);
    if (length > 0 && asked[length - 1] != '\n')
        appendText(asked, sizeof asked, "\n");
    if (blankLine)
        appendText(asked, sizeof asked, "\n");
    appendText(asked, sizeof asked, question);
    if (MessageBoxA(0, asked, title, MB_YESNO | MB_ICONERROR) == IDYES)
        openWebPage(page);
}

void offerPage(UINT pageItem, UINT questionId)
{
    char page[PATH_CAPACITY];
    readPage(pageItem, page, sizeof page);
    if (!page[0])
        return;
    if (CONSOLE_BUILD) {
        writeToStandardError(page);
        return;
    }
    char title[PATH_CAPACITY], question[PATH_CAPACITY];
    readTextItem(MSG_ERROR_TITLE, title, sizeof title);
    readTextItem(questionId, question, sizeof question);
    if (MessageBoxA(0, question, title, MB_YESNO | MB_ICONQUESTION) == IDYES)
        openWebPage(page);
}
