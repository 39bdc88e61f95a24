#pragma once

class QWidget;

namespace forms {

// Asks the window system to keep a top-level window out of the taskbar and
// the pager. Does nothing where the program does not run on X11.
void keepOffTaskbar(QWidget* window);

} // namespace forms
