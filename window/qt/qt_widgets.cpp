#include "window/qt/qt_widgets.h"

#include <QAbstractItemView>
#include <QTimer>

namespace tc::qt_window {

void ChoiceBox::hidePopup() {
  if (closing_quietly_) {
    QComboBox::hidePopup();
    return;
  }
  choosing_ = true;
  QComboBox::hidePopup();
  // Whatever the list's closing brought about has run once the loop comes back.
  QTimer::singleShot(0, this, [this] { choosing_ = false; });
}

void ChoiceBox::close_list() {
  if (!view()->isVisible()) return;
  closing_quietly_ = true;
  hidePopup();
  closing_quietly_ = false;
}

}  // namespace tc::qt_window
