#pragma once
// What the window system in use tells and how it frames a window, asked
// of it (the rules themselves in windowsys/WindowSystem.h): whether it
// tells places, whether its window manager keeps title-bar buttons, and
// the dialogs' frame, a title and a fixed single-line border without
// buttons.

class QSize;
class QWidget;

namespace glenvor::qt {

// False where the window system neither tells a window's place on the
// screen nor hands out the desktop's picture (Wayland).
bool WindowSystemTellsPlaces();

// True on X11 under a window manager that puts title-bar buttons on every
// titled window whatever the window asks for (openbox), found by the name
// it announces.
bool WindowManagerKeepsTitleButtons();

// True where the window system's frame for the dialog would have buttons:
// the dialog is frameless there and draws its title and single-line border
// itself.
bool DialogDrawsOwnFrame();

// On X11, asks the window manager for a title and a border only: no menu,
// minimise, maximise or close button (Qt sets the Motif functions, not the
// decorations, and openbox drew all three). Call with the native window
// made and before it is mapped; elsewhere it does nothing.
void AskForBareTitleBar(QWidget& dialog);

// Gives a window of fixed size `size` and pins it as its least and
// greatest size too, so that no other size ever reaches the window system:
// a size asked for and taken back at once could leave the X window at the
// first (seen with openbox).
void PinSize(QWidget& window, const QSize& size);

}  // namespace glenvor::qt
