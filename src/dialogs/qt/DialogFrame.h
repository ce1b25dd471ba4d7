#pragma once
// The dialogs' frame on each window system: a title and a fixed
// single-line border, no title-bar buttons, and the window they belong to.

class QWidget;

namespace glenvor::qt {

// False where the window system neither tells a window's place on the
// screen nor hands out the desktop's picture (Wayland).
bool WindowSystemTellsPlaces();

// True on X11 under a window manager that puts title-bar buttons on every
// titled window whatever the window asks for (openbox).
bool WindowManagerKeepsTitleButtons();

// True where the window system's frame for the dialog would have buttons
// (Wayland, whose frames Qt would draw with minimise and maximise, and the
// window managers above): the dialog is frameless there and draws its
// title and single-line border itself.
bool DialogDrawsOwnFrame();

// On X11, asks the window manager for a title and a border only: no menu,
// minimise, maximise or close button (Qt sets the Motif functions, not the
// decorations, and openbox drew all three). Call with the native window
// made and before it is mapped; elsewhere it does nothing.
void AskForBareTitleBar(QWidget& dialog);

// The window a new dialog belongs to: the active window, else the first
// shown top-level window; null when none is shown (at start-up). Made the
// dialog's transient parent, it lets compositors centre the dialog over it.
QWidget* DialogOwner();

}  // namespace glenvor::qt
