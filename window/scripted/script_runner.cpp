// Parsing and running scripts; the window-specific half is the ScriptWindow.
#include "window/scripted/script_runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "window/cp936.h"
#include "window/scripted/script_copies.h"
#include "window/scripted/script_store.h"
#include "window/scripted/temp_dir.h"

namespace tc {
namespace {

using script::ScriptError;
using script::to_cp936;

// A script word; "quoted" words may hold raw bytes.
struct Word {
  // The word's bytes after escapes are resolved; a \xHH byte is held as RAW_BYTE_MARK followed by
  // the byte.
  std::string text;
  // True for a word written in quotes, so a quoted ";" is not taken as a command separator by
  // repeat, and a quoted word is never read as an encoding name.
  bool quoted = false;
};

// Splits on spaces, tabs and CRs; a word starting with a quote runs to the next unescaped quote,
// and any other word runs to the next blank, keeping quote characters inside it as text.
std::vector<Word> split_words(const std::string& line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      // Raw bytes are kept apart from UTF-8 text with a marker: bytes written
      // \xHH are stored as 0x01 followed by the byte, converted later.
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          w.text += c;
          continue;
        }
        if (i >= line.size()) throw ScriptError{"dangling escape"};
        const char e = line[i++];
        switch (e) {
          case '\\': w.text += '\\'; break;
          case '"': w.text += '"'; break;
          case 'r': w.text += '\r'; break;
          case 'n': w.text += '\n'; break;
          case 't': w.text += '\t'; break;
          case 'x': {
            if (i + 2 > line.size()) throw ScriptError{"bad \\x escape"};
            // Exactly two characters are consumed after \x, so \xA3 stores the marker and then the
            // byte 0xA3.
            const int byte = std::stoi(line.substr(i, 2), nullptr, 16);
            i += 2;
            w.text += script::RAW_BYTE_MARK;
            w.text += static_cast<char>(byte);
            break;
          }
          default: throw ScriptError{std::string("unknown escape \\") + e};
        }
      }
      // Reaching the end of the line inside quotes makes the whole line a script error.
      if (!closed) throw ScriptError{"unclosed quote"};
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

// Runs a script one line at a time against the window, keeping the line number for reports and the
// copies started by spawn, and shuts the model down at most once.
class Runner {
 public:
  Runner(ScriptWindow& window, std::filesystem::path run_dir, std::filesystem::path script_dir)
      : window_(window), run_dir_(std::move(run_dir)), script_dir_(std::move(script_dir)) {}

  // Returns 0 when every line passed, 1 when an expectation or a spawned copy failed (already
  // reported), and 2 on a script error; lines that are empty or start with # are skipped.
  int run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      // Set before the command runs so that fail can report it, including for commands that repeat
      // runs from this same line.
      line_ = number;
      try {
        const std::vector<Word> words = split_words(line);
        if (words.empty() || words[0].text.starts_with("#")) continue;
        if (!command(words, line)) return 1;
      } catch (const ScriptError& e) {
        std::printf("script error at line %d: %s\n", number, e.message.c_str());
        // Shuts the model down without printing the exit line, so the run visibly did not finish.
        finish(false);
        return 2;
      }
    }
    // Copies are joined before finishing so that a failed copy turns the whole run's result into
    // 1.
    if (!join_copies()) return 1;
    finish(true);
    return 0;
  }

 private:
  ScriptWindow& window_;
  std::filesystem::path run_dir_;
  std::filesystem::path script_dir_;
  int line_ = 0;
  // Set once the model has been shut down, so that finish and end_after_close never shut it down
  // twice.
  bool ended_ = false;
  std::vector<DriverCopyPtr> copies_;  // other copies of this driver, started by spawn

  // The settings file in the run directory that the store commands write and the file, line and
  // lines expectations read.
  std::filesystem::path store() const { return run_dir_ / "djs_cfg.ini"; }

  // Settles the window before shutting the model down so that pending events are handled first;
  // stdout is flushed so everything printed is written before the process ends.
  void finish(bool print_exit) {
    if (window_.model() != nullptr && !ended_) {
      window_.settle();
      window_.model()->shut_down();
      ended_ = true;
    }
    if (print_exit) std::printf("exit: 0\n");
    std::fflush(stdout);
  }

  // Unlike finish, does not settle the window, which has already closed.
  void end_after_close() {
    if (window_.model() != nullptr && !ended_) {
      window_.model()->shut_down();
      ended_ = true;
    }
  }

  // The word is converted to cp936 to look the name up; an unknown name throws, except the literal
  // focus, which comes back as NO_CONTROL.
  ControlIndex named(const Word& w) const {
    const std::optional<std::string> name = utf8_to_cp936(w.text);
    const ControlIndex i = name ? control_named(*name) : NO_CONTROL;
    if (i == NO_CONTROL && w.text != "focus") throw ScriptError{"unknown control " + w.text};
    return i;
  }

  // The count includes the command word: need(w, 3) asks for the command and two arguments.
  static void need(const std::vector<Word>& words, std::size_t n) {
    if (words.size() < n) throw ScriptError{"missing argument"};
  }

  void require_started() const {
    if (window_.model() == nullptr) throw ScriptError{"the program has not started"};
  }

  // The trailing %c catches anything after the seconds: an extra character gives 7 conversions
  // instead of 6 and is refused, as are missing fields; fields_to_time then refuses values out of
  // range.
  static std::int64_t parse_time(const Word& date, const Word& time) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf((date.text + " " + time.text).c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
      throw ScriptError{"bad time " + date.text + " " + time.text};
    }
    const std::optional<TimeValue> v = fields_to_time(y, mo, d, h, mi, s);
    if (!v) throw ScriptError{"invalid time"};
    return to_whole_seconds(*v);
  }

  // What a control shows, in the script's own notation.
  std::string value_of(ControlIndex i) {
    // NO_CONTROL stands for the focus: reports the focused control's name, or (none) when no
    // control has it.
    if (i == NO_CONTROL) {
      const ControlIndex f = window_.focus();
      return f == NO_CONTROL ? "(none)" : cp936_to_utf8(window_definition()[static_cast<std::size_t>(f)].name);
    }
    switch (window_definition()[static_cast<std::size_t>(i)].kind) {
      case ControlKind::CheckBox: return window_.ticked(i) ? "ticked" : "clear";
      case ControlKind::DatePicker: {
        const PickerFields p = window_.picker(i);
        char buf[48];
        // Each field is zero-padded to a fixed width, so a second of 5 shows as 05.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
        return buf;
      }
      case ControlKind::ComboBox: {
        std::string s = cp936_to_utf8(window_.text(i));
        // The current text first, then every item after " | ": text A with items A and B reads "A
        // | A | B".
        for (const Text& item : window_.items(i)) s += " | " + cp936_to_utf8(item);
        return s;
      }
      case ControlKind::Timer: return std::to_string(window_.timer_period());
      default: return cp936_to_utf8(window_.text(i));
    }
  }

  // words[1] is the control, words[2] the key: a name of one to four digits is taken as the key
  // code itself, so "65" gives 65; each later word adds a modifier, and an unknown one throws.
  static KeyArgs key_of(const std::vector<Word>& words) {
    KeyArgs k;
    const std::string& name = words[2].text;
    if (name == "Enter") k.key = KEY_ENTER;
    else if (name == "Tab") k.key = KEY_TAB;
    else if (name == "Esc") k.key = KEY_ESCAPE;
    else if (name == "Up") k.key = KEY_UP;
    else if (name == "Down") k.key = KEY_DOWN;
    else if (!name.empty() && name.size() < 5 && name.find_first_not_of("0123456789") == std::string::npos) k.key = std::stoi(name);
    else throw ScriptError{"unknown key " + name};
    for (std::size_t i = 3; i < words.size(); ++i) {
      if (words[i].text == "ctrl") k.modifiers |= MOD_CTRL;
      else if (words[i].text == "shift") k.modifiers |= MOD_SHIFT;
      else if (words[i].text == "alt") k.modifiers |= MOD_ALT;
      else throw ScriptError{"unknown modifier " + words[i].text};
    }
    return k;
  }

  static std::int64_t number(const Word& w) {
    // At most nine digits and no sign, so the value stays below 10^9 and fits the int casts that
    // choose and burst make.
    if (w.text.empty() || w.text.size() > 9 || w.text.find_first_not_of("0123456789") != std::string::npos) {
      throw ScriptError{"not a number: " + w.text};
    }
    return std::stoll(w.text);
  }

  // The words after the command that name an encoding (storefile, expect file).
  static std::string_view encoding_word(const std::vector<Word>& w, std::size_t at) {
    // Only an unquoted word that names an encoding counts, and only when another word follows it,
    // so a lone word after the command is always the content.
    if (w.size() > at + 1 && !w[at].quoted && script::is_file_encoding(w[at].text)) return w[at].text;
    return {};
  }

  // Prints the report and shuts down, then returns false so that callers can write value == want
  // || fail(...).
  bool fail(const std::string& line, const std::string& want, const std::string& value) {
    std::printf("line %d: %s\n  expected: %s\n  actual:   %s\n", line_, line.c_str(), want.c_str(), value.c_str());
    finish(false);
    return false;
  }

  // expect WHAT ...: true when it holds.
  bool expectation(const std::vector<Word>& w, const std::string& line) {
    const std::string& what = w[1].text;
    if (what == "file") {
      const std::string_view encoding = encoding_word(w, 2);
      // With an encoding named, the content moves from the third word to the fourth.
      need(w, encoding.empty() ? 3 : 4);
      const std::string value = script::describe_file(script::read_file(store()), encoding);
      const std::string want = script::describe_word(w[encoding.empty() ? 2 : 3].text, encoding);
      return value == want || fail(line, want, value);
    }
    if (what == "count") {
      need(w, 4);
      const ControlIndex i = named(w[2]);
      require_started();
      const std::string value = std::to_string(window_.item_count(i));
      return value == w[3].text || fail(line, w[3].text, value);
    }
    if (what == "field") {
      need(w, 4);
      const ControlIndex i = named(w[2]);
      require_started();
      const std::string value = cp936_to_utf8(window_.text(i));
      const std::string want = cp936_to_utf8(to_cp936(w[3].text));
      return value == want || fail(line, want, value);
    }
    if (what == "item") {
      need(w, 5);
      const ControlIndex i = named(w[2]);
      require_started();
      const auto at = static_cast<std::size_t>(number(w[3]));
      // An index past the last item compares as (no item) instead of stopping the script.
      const std::string value = at < window_.item_count(i) ? cp936_to_utf8(window_.item(i, at)) : "(no item)";
      const std::string want = cp936_to_utf8(to_cp936(w[4].text));
      return value == want || fail(line, want, value);
    }
    if (what == "storemode" || what == "storelink") {
      need(w, 3);
      const std::string value = what == "storemode" ? script::mode_text(store()) : script::link_text(store());
      return value == w[2].text || fail(line, w[2].text, value);
    }
    if (what == "line") {
      need(w, 3);
      const Text want = to_cp936(w[2].text);
      // A missing file reads as empty; the expectation holds only when the line occurs exactly
      // once.
      const std::int64_t n = script::count_line(script::read_file(store()).value_or(""), want);
      return n == 1 || fail(line, "the line once", "the line " + std::to_string(n) + " times");
    }
    if (what == "lines") {
      need(w, 3);
      const std::int64_t n = script::count_crlf_lines(script::read_file(store()).value_or(""));
      // A negative count stands for a line not ended by CR LF and is compared as that phrase.
      const std::string value = n < 0 ? "(a line without CR LF)" : std::to_string(n);
      return value == w[2].text || fail(line, w[2].text, value);
    }
    // Any other word names a control, or the focus, whose value_of is compared.
    need(w, 3);
    const std::string value = value_of(named(w[1]));
    const std::string want = cp936_to_utf8(to_cp936(w[2].text));
    return value == want || fail(line, want, value);
  }

  // Prints "WHAT: value" for the store file, its mode or link, or a control.
  void show(const std::vector<Word>& w) {
    const std::string& what = w[1].text;
    std::string value;
    if (what == "file") value = script::describe_file(script::read_file(store()), encoding_word(w, 2));
    else if (what == "storemode") value = script::mode_text(store());
    else if (what == "storelink") value = script::link_text(store());
    else value = value_of(named(w[1]));
    std::printf("%s: %s\n", what.c_str(), value.c_str());
  }

  // Another copy of this driver on a script beside this one, with the same run
  // directory, running at the same time as this one.
  void spawn(const std::string& script) {
    // Flushes first so everything this run has printed is written before the copy starts.
    std::fflush(stdout);
    // The copy's script is looked up beside this run's script.
    DriverCopyPtr copy = start_driver_copy(run_dir_, script_dir_ / script);
    if (!copy) throw ScriptError{"cannot start another copy"};
    copies_.push_back(std::move(copy));
  }

  // Waits for every spawned copy; false (reported) when one did not run to its end.
  bool join_copies() {
    bool ok = true;
    for (const DriverCopyPtr& copy : copies_) {
      const CopyEnd end = wait_for_copy(*copy);
      if (!end.ran_to_end) ok = fail("join", "the other copy ran to its end", "it did not (status " + std::to_string(end.status) + ")");
    }
    copies_.clear();
    return ok;
  }

  // Runs one command; most branches fall through to the settle at the end, while repeat, burst and
  // close return before it.
  bool command(const std::vector<Word>& w, const std::string& line) {
    const std::string& cmd = w[0].text;
    if (cmd == "repeat") {
      // repeat N COMMAND ...: the command N times, "{i}" in its words 1..N.
      // Commands are parted by a bare ";".
      need(w, 3);
      // For example, repeat 2 click b{i} ; type f x runs click b1, type f x, click b2, type f x; a
      // command with no words between separators is skipped, and a nested repeat runs through this
      // same method.
      const std::int64_t n = number(w[1]);
      for (std::int64_t i = 1; i <= n; ++i) {
        std::vector<Word> one;
        for (auto word = w.begin() + 2;; ++word) {
          if (word == w.end() || (!word->quoted && word->text == ";")) {
            if (!one.empty() && !command(one, line)) return false;
            one.clear();
            if (word == w.end()) break;
            continue;
          }
          one.push_back({script::with_number(word->text, i), word->quoted});
        }
      }
      return true;
    }
    if (cmd == "clock") {
      need(w, 3);
      window_.set_clock(parse_time(w[1], w[2]));
    } else if (cmd == "storefile") {
      const std::string_view encoding = encoding_word(w, 1);
      need(w, encoding.empty() ? 2 : 3);
      const std::string bytes = script::encode_file(w[encoding.empty() ? 1 : 2].text, encoding);
      // Replaces the whole file; binary mode writes the bytes without newline translation.
      std::ofstream(store(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else if (cmd == "storelines") {
      need(w, 3);
      script::append_lines(store(), w[2].text, number(w[1]));
    } else if (cmd == "storemode") {
      need(w, 2);
      script::set_mode(store(), w[1].text);
    } else if (cmd == "storelink") {
      need(w, 2);
      script::make_link(store(), w[1].text);
    } else if (cmd == "spawn") {
      need(w, 2);
      spawn(w[1].text);
    } else if (cmd == "join") {
      if (!join_copies()) return false;
    } else if (cmd == "start") {
      // start may come only once per script.
      if (window_.model() != nullptr) throw ScriptError{"started twice"};
      window_.start(run_dir_);
    } else if (cmd == "pick") {
      need(w, 4);
      const ControlIndex i = named(w[1]);
      require_started();
      // The time is taken to whole seconds and back to calendar fields; a time the conversion or
      // the picker refuses is a script error.
      const std::optional<CalendarFields> f = time_to_fields(from_whole_seconds(parse_time(w[2], w[3])));
      if (!f || !window_.pick(i, PickerFields{f->year, f->month, f->day, f->hour, f->minute, f->second})) {
        throw ScriptError{"the picker refuses that time"};
      }
    } else if (cmd == "type") {
      need(w, 3);
      const ControlIndex i = named(w[1]);
      require_started();
      window_.type(i, script::to_utf8(w[2].text));
    } else if (cmd == "click") {
      need(w, 2);
      const ControlIndex i = named(w[1]);
      require_started();
      window_.click(i);
    } else if (cmd == "choose") {
      need(w, 3);
      const ControlIndex i = named(w[1]);
      require_started();
      if (!window_.choose(i, static_cast<int>(number(w[2])))) throw ScriptError{"no such item"};
    } else if (cmd == "drop") {
      need(w, 2);
      const ControlIndex i = named(w[1]);
      require_started();
      // The focus counts as the window, which has nothing to drop down.
      const ControlKind kind = i == NO_CONTROL ? ControlKind::Window : window_definition()[static_cast<std::size_t>(i)].kind;
      if (kind != ControlKind::ComboBox && kind != ControlKind::DatePicker) throw ScriptError{"nothing to drop down"};
      window_.drop(i);
    } else if (cmd == "key") {
      need(w, 3);
      const ControlIndex i = named(w[1]);
      require_started();
      window_.key(i, key_of(w));
      // A key may close the window; the model is then shut down without settling.
      if (window_.closed()) end_after_close();
    } else if (cmd == "wait") {
      need(w, 2);
      window_.wait(number(w[1]));
    } else if (cmd == "show") {
      need(w, 2);
      // Settles first so that the effects of earlier commands are in place before the value is
      // read.
      window_.settle();
      show(w);
    } else if (cmd == "expect") {
      need(w, 3);
      window_.settle();
      if (!expectation(w, line)) return false;
    } else if (cmd == "file") {
      std::printf("%s\n", script::describe_file(script::read_file(store()), {}).c_str());
    } else if (cmd == "burst") {
      need(w, 2);
      require_started();
      window_.burst(static_cast<int>(number(w[1])));
      // Returns without the settle that other commands end with.
      return true;
    } else if (cmd == "close") {
      require_started();
      // Once the window is closed, the model is shut down and the usual settle is skipped.
      window_.close();
      end_after_close();
      return true;
    } else {
      throw ScriptError{"unknown command " + cmd};
    }
    window_.settle();
    return true;
  }
};

}  // namespace

int run_script(ScriptWindow& window, std::istream& script, const std::filesystem::path& run_directory,
               const std::filesystem::path& script_directory) {
  // A fresh Runner per call, so line numbers, spawned copies and the shut-down flag start over.
  return Runner(window, run_directory, script_directory).run(script);
}

// Takes --run-dir DIR anywhere and exactly one script, - meaning standard input; without
// --run-dir, a temporary directory is made and removed afterwards; 2 is returned for a usage
// error, a directory that cannot be made or a script that cannot be read.
int script_program_main(int argc, char** argv, const char* program,
                        const std::function<std::unique_ptr<ScriptWindow>()>& make_window) {
  std::filesystem::path run_dir;
  std::string script;
  bool own_dir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--run-dir" && i + 1 < argc) {
      run_dir = argv[++i];
    } else if (script.empty()) {
      script = arg;
    } else {
      // A second script argument empties the script, so usage is printed.
      script.clear();
      break;
    }
  }
  if (script.empty()) {
    std::fprintf(stderr, "usage: %s [--run-dir DIR] SCRIPT\n", program);
    return 2;
  }
  if (run_dir.empty()) {
    const std::optional<std::filesystem::path> dir = make_temp_directory();
    if (!dir) return 2;
    run_dir = *dir;
    own_dir = true;
  }
  int code = 2;
  {
    // Made in its own scope so the window is destroyed before the run directory is removed.
    const std::unique_ptr<ScriptWindow> window = make_window();
    if (script == "-") {
      code = run_script(*window, std::cin, run_dir);
    } else if (std::ifstream in(script); in) {
      // The script's own directory is passed on so that spawn finds scripts beside it.
      code = run_script(*window, in, run_dir, std::filesystem::path(script).parent_path());
    } else {
      std::fprintf(stderr, "cannot read %s\n", script.c_str());
    }
  }
  if (own_dir) {
    std::error_code ec;
    std::filesystem::remove_all(run_dir, ec);
  }
  return code;
}

}  // namespace tc
