// The Qt widgets the window is made of where Qt's own behave otherwise than a
// native control of this window: each says what it changes and why. Holds Qt
// types: only files compiled for Qt include it.
#pragma once

#include <QComboBox>

namespace tc::qt_window {

// A combo box that tells a choice in its list from the rest. An editable
// QComboBox also emits activated when its field loses the focus holding the text
// of an item that is not the current one; that is no choice of the user's, and
// loading that name's target then would change the countdown behind the user's
// back.
class ChoiceBox final : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // True while an activation comes from the list: the list closes (hidePopup)
  // just before it emits the item chosen, in the same event.
  bool choosing_from_list() const { return choosing_; }
  void hidePopup() override;
  // Closes the list, if open, choosing nothing (the focus moves on, the window
  // closes).
  void close_list();

 private:
  bool choosing_ = false;
  bool closing_quietly_ = false;
};

}  // namespace tc::qt_window
