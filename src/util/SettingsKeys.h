#pragma once
// Every key the program keeps in its settings file, named once. How a value
// is written (text, integer, boolean, rectangle) is TMiniIni's. Here, beside
// the store's interface, since the builder (the per-file keys) names them
// as well as the window, and the builder does not reach the settings store.
//
//   key                    value    written by
//   "Directory"            text     the main window: the folder open at quit
//   "BitmapNo"             integer  the main window's skin: bitmap 1 to 22
//   "ShadeNo"              integer  the main window's skin: profile 0 to 11
//   "fMain" + "RECT"       rect     the main window's bounds (StoreBounds
//                                   builds the key from the component name)
//   base name + "ShowAll"  boolean  Create, per source file (PresentationOptions.h)
//   base name + "Auto"     boolean  Create, per source file
//   base name + "TabClr"   integer  Create, per source file
//   base name + "SlideClr" integer  Create, per source file

namespace glenvor::keys {

inline constexpr char kDirectory[] = "Directory";
inline constexpr char kBitmapNo[] = "BitmapNo";
inline constexpr char kShadeNo[] = "ShadeNo";
// The main window's component name; TMiniIni makes its bounds key of it.
inline constexpr char kMainWindow[] = "fMain";

// What follows a source file's base name in its four option keys.
inline constexpr char kShowAll[] = "ShowAll";
inline constexpr char kAuto[] = "Auto";
inline constexpr char kTabClr[] = "TabClr";
inline constexpr char kSlideClr[] = "SlideClr";

}  // namespace glenvor::keys
