#pragma once
// The window a new dialog belongs to.

class QWidget;

namespace glenvor::qt {

// The active window, else the first shown top-level window; null when none
// is shown (at start-up). Made the dialog's transient parent, it lets
// compositors centre the dialog over it.
QWidget* DialogOwner();

}  // namespace glenvor::qt
