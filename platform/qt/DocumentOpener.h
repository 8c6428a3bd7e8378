#pragma once

#include "platform/qt/OpenFailure.h"

#include <functional>

// Hands a document to the desktop, which opens it in the user's default
// program, without waiting for it. On Linux xdg-open hands it on: it is
// started here and watched from the event loop, so that its exit code is
// heard; elsewhere QDesktopServices does, and its answer counts. failed runs
// once when nothing opened the document: at once, or later from the event
// loop.
void OpenDocument(const QString& document, std::function<void(const OpenFailure&)> failed);
