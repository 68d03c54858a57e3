// The error dialog's template.
#pragma once

#include <string>

#include "bytes.h"

// A dialog template's first static control with id -1: its text read or
// replaced. Everything else of the template stays byte for byte.
bool dialogStaticText(const Bytes &dialog, std::u16string &text, std::string &why);
bool setDialogStaticText(const Bytes &dialog, const std::u16string &text, Bytes &out,
                         std::string &why);
