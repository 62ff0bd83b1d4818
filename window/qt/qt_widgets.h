// The Qt widgets the window is made of where Qt's own behave otherwise than a
// native control of this window: each says what it changes and why. Holds Qt
// types: only files compiled for Qt include it.
#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>

namespace tc::qt_window {

// A combo box that tells the user's choices from the rest. An editable QComboBox
// also emits activated when its field loses the focus holding the text of an
// item that is not the current one; that is no choice of the user's, and loading
// that name's target then would change the countdown behind the user's back.
class ChoiceBox final : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // False while the box is losing the focus: an activation then is none of the
  // user's choices (a click or Enter in the list, an arrow key or the wheel).
  bool choosing() const { return !losing_focus_; }
  // Closes the list, if open, choosing nothing (the focus moves on, the window
  // closes).
  void close_list() { hidePopup(); }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool losing_focus_ = false;
};

// Gives a small control the application's style made compact where the window's
// sizes (drawn for another platform's controls) are too tight for it: a combo
// box's drop-down arrow narrower, so the 48 px unit box shows a two-character
// item whole, and a check box's caption closer to its box, so a caption beside a
// 30 px box is not cut.
void use_compact_style(QWidget* control);

// A date-time picker as a native one behaves:
// - a click on a field selects that field, so typed digits replace it (Qt's own
//   leaves a text cursor in it, where digits are refused);
// - it holds only the times every calculator takes as they are, 0100-01-01
//   00:00:00 to 9999-12-31 00:00:00, whatever its display format (Qt widens the
//   time range to the whole last day for a format without a time);
// - its drop-down calendar speaks Chinese and starts its weeks on Sunday, as the
//   window's week lines count them, whatever the locale, and shows no ISO week
//   numbers (they would contradict those lines).
// The calendar is made when the user first reaches for the picker (Qt makes it as
// it first opens), not with the window: three calendars cost start-up time.
class Picker final : public QDateTimeEdit {
 public:
  explicit Picker(QWidget* parent);
  void set_format(const QString& format);
  // The drop-down calendar, or null while it has not been made.
  QCalendarWidget* made_calendar() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void prepare_calendar();
  bool calendar_prepared_ = false;
};

}  // namespace tc::qt_window
