// QtInput: user input delivered to the Qt window as real Qt events (Qt Test's
// event simulation, through the window as the window system delivers it); what
// the widgets show is read back in qt_shown.cpp. Only the tests and the script
// driver link this; the program does not, so it never loads the Qt Test library.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

#include "window/model.h"
#include "window/qt/qt_binding.h"
#include "window/qt/qt_window.h"

namespace tc {

using namespace qt_window;

namespace {

QPoint centre(QWidget* w) { return w->rect().center(); }

// The window a real key goes to now: an open list or calendar, else the window.
QWindow* key_window(Binding& b) {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  return window(b)->windowHandle();
}

// A key pressed and released as the window system delivers it: to the focused
// window, where Qt hands it to the focus widget (or an open popup), the program's
// key filter first.
void press(Binding& b, Qt::Key k, const QString& text, Qt::KeyboardModifiers mods) {
  QTest::sendKeyEvent(QTest::Press, key_window(b), k, text, mods);
  QTest::sendKeyEvent(QTest::Release, key_window(b), k, text, mods);
}

}  // namespace

void QtInput::click(Binding& b, ControlIndex control) {
  QWidget* w = widget(b, control);
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    // Click the box itself, not the caption area.
    QTest::mouseClick(c, Qt::LeftButton, {}, c->layoutDirection() == Qt::RightToLeft ? QPoint(c->width() - 7, c->height() / 2)
                                                                                     : QPoint(7, c->height() / 2));
    return;
  }
  QTest::mouseClick(w, Qt::LeftButton, {}, centre(w));
}

namespace {

// The Qt key of a virtual-key code (see window/model.h) with MOD_* flags; false
// for a code with no Qt key here. Shift+Tab arrives as Backtab.
bool qt_key_of(int vk, int modifiers, Qt::Key& key, Qt::KeyboardModifiers& mods) {
  int k = 0;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) k = vk;
  else if (vk >= 112 && vk <= 123) k = Qt::Key_F1 + (vk - 112);
  else {
    switch (vk) {
      case 8: k = Qt::Key_Backspace; break;
      case 9: k = (modifiers & MOD_SHIFT) != 0 ? Qt::Key_Backtab : Qt::Key_Tab; break;
      case 13: k = Qt::Key_Return; break;
      case 27: k = Qt::Key_Escape; break;
      case 32: k = Qt::Key_Space; break;
      case 33: k = Qt::Key_PageUp; break;
      case 34: k = Qt::Key_PageDown; break;
      case 35: k = Qt::Key_End; break;
      case 36: k = Qt::Key_Home; break;
      case 37: k = Qt::Key_Left; break;
      case 38: k = Qt::Key_Up; break;
      case 39: k = Qt::Key_Right; break;
      case 40: k = Qt::Key_Down; break;
      case 45: k = Qt::Key_Insert; break;
      case 46: k = Qt::Key_Delete; break;
      default: return false;
    }
  }
  key = static_cast<Qt::Key>(k);
  mods = {};
  if ((modifiers & MOD_CTRL) != 0) mods |= Qt::ControlModifier;
  if ((modifiers & MOD_SHIFT) != 0) mods |= Qt::ShiftModifier;
  if ((modifiers & MOD_ALT) != 0) mods |= Qt::AltModifier;
  return true;
}

// The text a key types: Qt passes it with the key event.
QString key_text(Qt::Key k, Qt::KeyboardModifiers mods) {
  if (k == Qt::Key_Return || k == Qt::Key_Enter) return QString(QChar('\r'));
  if (k == Qt::Key_Tab) return QString(QChar('\t'));
  if (k == Qt::Key_Escape) return QString(QChar(27));
  if (k == Qt::Key_Backspace) return QString(QChar('\b'));
  if (k == Qt::Key_Delete) return QString(QChar(0x7f));
  if (k >= Qt::Key_A && k <= Qt::Key_Z && (mods & Qt::ControlModifier)) return QString(QChar(k - Qt::Key_A + 1));
  if (k >= Qt::Key_A && k <= Qt::Key_Z && !(mods & Qt::ShiftModifier)) return QString(QChar(k - Qt::Key_A + 'a'));
  if (k >= 0x20 && k < 0x7f) return QString(QChar(static_cast<char16_t>(k)));
  return {};
}

// Up to this many ASCII characters are typed key by key, as a user types them;
// a longer text, or one beyond ASCII, arrives as one input-method commit (the way
// Chinese text comes from an IME), so even 20,000 characters take no time.
constexpr qsizetype KEYS_AT_MOST = 32;

// Printable text into the widget that has the focus.
void type_run(const QString& run) {
  if (run.isEmpty()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  const bool ascii = std::all_of(run.begin(), run.end(), [](QChar ch) { return ch.unicode() < 0x80; });
  if (ascii && run.size() <= KEYS_AT_MOST) {
    for (const QChar ch : run) {
      const char c = static_cast<char>(ch.unicode());
      const auto key = static_cast<Qt::Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      const Qt::KeyboardModifiers mods = c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier;
      QTest::sendKeyEvent(QTest::Press, focus->window()->windowHandle(), key, QString(ch), mods);
      QTest::sendKeyEvent(QTest::Release, focus->window()->windowHandle(), key, QString(ch), mods);
    }
    return;
  }
  QInputMethodEvent commit;
  commit.setCommitString(run);
  QApplication::sendEvent(focus, &commit);
}

}  // namespace

namespace {

// Focuses the field, replaces its text with `text` as the user types it: text in
// runs, a control character as the key it stands for, at the focus.
void type_text(Binding& b, ControlIndex edit, const QString& text) {
  QWidget* w = widget(b, edit);
  if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
  w->setFocus();
  press(b, Qt::Key_A, key_text(Qt::Key_A, Qt::ControlModifier), Qt::ControlModifier);
  press(b, Qt::Key_Delete, key_text(Qt::Key_Delete, {}), {});
  QString run;
  for (const QChar ch : text) {
    const std::optional<KeyArgs> k =
        ch.unicode() < 0x80 ? control_character_key(static_cast<unsigned char>(ch.unicode())) : std::nullopt;
    if (!k) {
      if (ch.unicode() >= 0x20) run += ch;
      continue;
    }
    type_run(run);
    run.clear();
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    if (qt_key_of(k->key, k->modifiers, key, mods)) press(b, key, key_text(key, mods), mods);
  }
  type_run(run);
}

}  // namespace

void QtInput::type(Binding& b, ControlIndex edit, const std::string& text) { type_text(b, edit, qt_text(text)); }

void QtInput::type_utf8(Binding& b, ControlIndex edit, const std::string& utf8) {
  type_text(b, edit, QString::fromStdString(utf8));
}

void QtInput::key(Binding& b, ControlIndex focus, int qt_key, int qt_modifiers) {
  // With a list or calendar open the key goes there, as a real one does; otherwise
  // the named control takes the focus first (a combo box's field may hand it on).
  if (QApplication::activePopupWidget() == nullptr) {
    QWidget* w = widget(b, focus);
    if (auto* c = qobject_cast<QComboBox*>(w); c != nullptr && c->lineEdit() != nullptr) w = c->lineEdit();
    if (w != nullptr) w->setFocus();
  }
  // An explicit text keeps keypad keys (a modifier QTest's own key tables do not
  // take) possible.
  const auto k = static_cast<Qt::Key>(qt_key);
  const QString text = key_text(k, Qt::KeyboardModifiers(qt_modifiers));
  press(b, k, text, Qt::KeyboardModifiers(qt_modifiers));
}

void QtInput::choose(Binding& b, ControlIndex combo, int index) {
  // The list opened, the pointer moved onto the item, and a click on it, as the
  // window system delivers them to the open list's window.
  auto* c = qobject_cast<QComboBox*>(widget(b, combo));
  if (QApplication::activePopupWidget() == nullptr) drop(b, combo);
  QAbstractItemView* view = c->view();
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);  // as the user scrolls a long list to the item
  QWidget* popup = view->window();
  const QPoint at = view->viewport()->mapTo(popup, QPoint(view->viewport()->width() / 2, view->visualRect(item).center().y()));
  QTest::mouseMove(popup->windowHandle(), at);
  QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
}

void QtInput::drop(Binding& b, ControlIndex control) {
  // A click on the drop-down arrow at the right end of the box or picker.
  QWidget* w = widget(b, control);
  const QPoint arrow = w->mapTo(window(b), QPoint(w->width() - 6, w->height() / 2));
  QTest::mouseMove(window(b)->windowHandle(), arrow);
  QTest::mouseClick(window(b)->windowHandle(), Qt::LeftButton, {}, arrow);
}

void QtInput::edit_picker(Binding& b, ControlIndex picker, const PickerFields& f) {
  auto* p = qobject_cast<QDateTimeEdit*>(widget(b, picker));
  // The user's own edit: the widget reports it as a change.
  p->setDateTime(QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second)));
}

void QtInput::click_picker_field(Binding& b, ControlIndex picker, int field) {
  auto* p = qobject_cast<QDateTimeEdit*>(widget(b, picker));
  auto* text = p->findChild<QLineEdit*>();
  // The field is the field-th run of digits in the shown text; aim at its middle.
  const QString shown = text->text();
  int run = -1, first = -1, last = -1;
  for (int i = 0; i < shown.size(); ++i) {
    const bool digit = shown[i].isDigit();
    if (digit && (i == 0 || !shown[i - 1].isDigit())) ++run;
    if (digit && run == field) {
      if (first < 0) first = i;
      last = i;
    }
  }
  const int middle = (first + last + 1) / 2;
  // The point whose cursor position is the middle of the field.
  int x = 0;
  while (x < text->width() && text->cursorPositionAt(QPoint(x, text->height() / 2)) < middle) ++x;
  const QPoint at = text->mapTo(window(b), QPoint(x, text->height() / 2));
  QTest::mouseMove(window(b)->windowHandle(), at);
  QTest::mouseClick(window(b)->windowHandle(), Qt::LeftButton, {}, at);
}

void QtInput::wait(int ms) { QTest::qWait(ms); }

bool QtInput::wait_until(const std::function<bool()>& done, int timeout_ms) {
  return QTest::qWaitFor(done, timeout_ms);
}

void QtInput::activate(Binding& b) {
  window(b)->activateWindow();
  (void)QTest::qWaitForWindowActive(window(b), 1000);
}

bool QtInput::press_virtual_key(Binding& b, ControlIndex focus, int vk, int modifiers) {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  if (!qt_key_of(vk, modifiers, key, mods)) return false;
  QtInput::key(b, focus, key, static_cast<int>(mods.toInt()));
  return true;
}

void QtInput::request_close(Binding& b) {
  // As the window manager's close button does: a close event to the window.
  if (QWidget* w = window(b)) w->close();
}

}  // namespace tc
