#include "window/qt/qt_widgets.h"

#include <QTimer>

namespace tc::qt_window {

void ChoiceBox::hidePopup() {
  choosing_ = true;
  QComboBox::hidePopup();
  // Whatever the list's closing brought about has run once the loop comes back.
  QTimer::singleShot(0, this, [this] { choosing_ = false; });
}

}  // namespace tc::qt_window
