// The script language shared by the script drivers: one for the scripted window
// and one for the Qt window (real widgets), both on the script's time
// (script_time.h). A driver supplies a ScriptWindow; the runner parses the
// script, turns each command into calls on it and compares what it shows with
// the expectations.
//
// Commands: clock DATE TIME, storefile TEXT, start, pick PICKER DATE TIME,
// type CONTROL TEXT, click CONTROL, choose COMBO INDEX, drop CONTROL, key CONTROL
// KEY [ctrl] [shift] [alt], wait MS, show CONTROL, expect CONTROL TEXT, file,
// burst N, close. "choose" picks a list item with the mouse; "drop" opens a combo
// box's list (or a picker's calendar) with the mouse, and keys then go to the open
// list as they do on a real window. KEY is Enter, Tab, Esc, Up, Down or a
// virtual-key code.
// "show focus" / "expect focus NAME" name the focused control; "expect file TEXT"
// compares the store file's bytes (or "(no file)"). Names and texts are UTF-8;
// quoted words take \\ \" \r \n \t and \xHH (a raw byte). "type" replaces a
// field's text as typed: a control character (\n, \r, \t, \x08, \x1b...) is
// pressed as the key it stands for, at the control that has the focus then.
//
// The store file beyond its bytes:
// - storefile ENCODING TEXT / expect file ENCODING TEXT: the file in utf8bom,
//   utf16le or utf16be, byte-order mark first.
// - storelines N TEXT: appends N lines, "{i}" in TEXT numbered 1..N, CR LF each.
// - storemode OCTAL / expect storemode OCTAL: the file's mode bits.
// - storelink PATH / expect storelink PATH: the store moved to PATH (relative to
//   the run directory) and a symbolic link to it in its place; "(no link)".
// - expect count COMBO N, expect item COMBO INDEX TEXT, expect field COMBO TEXT:
//   a list's length, one item (0-based), the text field alone.
// - expect line TEXT: the file holds that line exactly once; expect lines N: it
//   holds N lines, every one ended by CR LF.
// Two running copies: spawn SCRIPT starts another copy of this driver on SCRIPT
// (beside this script) with the same run directory; join waits for it and fails
// unless it ran to its end (the end of the script joins too).
// repeat N COMMAND ... [; COMMAND ...]: the commands N times, "{i}" in their words
// numbered 1..N.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "text/text.h"
#include "window/binding.h"
#include "window/model.h"

namespace tc {

class ScriptWindow {
 public:
  virtual ~ScriptWindow() = default;

  // The wall clock the program reads from now on starts at this many whole seconds.
  virtual void set_clock(std::int64_t whole_seconds) = 0;
  // Builds the model and the app over the window and starts the program.
  virtual void start(const std::filesystem::path& run_directory) = 0;
  virtual WindowModel* model() = 0;  // null before start

  // User actions. pick and choose return false when the control refuses the value.
  virtual bool pick(ControlIndex picker, const PickerFields& f) = 0;
  // Text as the user types it, UTF-8: any character, also one code page 936
  // cannot hold.
  virtual void type(ControlIndex control, const std::string& utf8) = 0;
  virtual void click(ControlIndex control) = 0;
  virtual bool choose(ControlIndex combo, int index) = 0;
  virtual void drop(ControlIndex control) = 0;  // opens the list or calendar
  virtual void key(ControlIndex focus, const KeyArgs& key) = 0;
  virtual void wait(std::int64_t ms) = 0;
  // Lets posted calls and started refreshes finish.
  virtual void settle() = 0;
  // N timer ticks at once, their refreshes left running.
  virtual void burst(int ticks) = 0;
  // The user closes the window.
  virtual void close() = 0;
  virtual bool closed() = 0;

  // What the window shows, read back from the control.
  virtual Text text(ControlIndex control) = 0;  // caption, edit text, combo field
  virtual bool ticked(ControlIndex check_box) = 0;
  virtual TextList items(ControlIndex combo) = 0;
  // One item (0-based, within the list) and the list's length, without reading
  // the whole list.
  virtual Text item(ControlIndex combo, std::size_t index) = 0;
  virtual std::size_t item_count(ControlIndex combo) = 0;
  virtual PickerFields picker(ControlIndex picker) = 0;
  virtual std::int32_t timer_period() = 0;  // 0 when stopped
  virtual ControlIndex focus() = 0;
};

// Runs a script on a window that has not started; prints "exit: 0" when the
// program's window closed or the script ended. Returns 0 when the script ran to its end, 1 on
// a failed expectation, 2 on a script error.
// Scripts started by spawn are found in script_directory.
int run_script(ScriptWindow& window, std::istream& script, const std::filesystem::path& run_directory,
               const std::filesystem::path& script_directory = {});

// The drivers' command line: [--run-dir DIR] SCRIPT ("-" for stdin). Without
// --run-dir a temporary directory is made and removed afterwards.
int script_program_main(int argc, char** argv, const char* program,
                        const std::function<std::unique_ptr<ScriptWindow>()>& make_window);

}  // namespace tc
