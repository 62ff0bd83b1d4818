#include "window/qt/qt_widgets.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QTimer>

namespace tc::qt_window {
namespace {

// The drop-down arrow's width in the compact style, in pixels: room for the
// style's arrow glyph (7 px in Fusion) and a pixel either side.
constexpr int NARROW_ARROW = 11;
// The gap between a check box and its caption, in pixels (Fusion's own is 6).
constexpr int CAPTION_GAP = 2;

// The application's style, with a combo box's arrow narrowed to NARROW_ARROW and
// its field widened by as much, and a check box's caption CAPTION_GAP from it.
class CompactStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing) return CAPTION_GAP;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    QRect r = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) return r;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    const int spare = arrow.width() - NARROW_ARROW;
    if (spare <= 0) return r;
    if (part == SC_ComboBoxArrow) r.setLeft(r.left() + spare);
    else r.setRight(r.right() + spare);
    return r;
  }
};

}  // namespace

void ChoiceBox::focusOutEvent(QFocusEvent* event) {
  losing_focus_ = true;
  QComboBox::focusOutEvent(event);
  losing_focus_ = false;
}

void use_compact_style(QWidget* control) {
  // One style for every control, as long-lived as the application: a combo box's
  // open list still draws with it while the box is being destroyed.
  static CompactStyle* const style = new CompactStyle;
  control->setStyle(style);
}

namespace {

void hold_valid_times(QDateTimeEdit& picker) {
  picker.setDateTimeRange(QDateTime(QDate(100, 1, 1), QTime(0, 0, 0)), QDateTime(QDate(9999, 12, 31), QTime(0, 0, 0)));
}

}  // namespace

Picker::Picker(QWidget* parent) : QDateTimeEdit(parent) {
  hold_valid_times(*this);
  setCalendarPopup(true);
  lineEdit()->installEventFilter(this);
}

QCalendarWidget* Picker::made_calendar() const { return findChild<QCalendarWidget*>(); }

void Picker::prepare_calendar() {
  if (calendar_prepared_) return;
  calendar_prepared_ = true;
  QCalendarWidget* calendar = calendarWidget();
  calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  calendar->setFirstDayOfWeek(Qt::Sunday);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
}

// Every way to open the calendar (a click on the arrow, F4 or Alt+Down) comes
// through one of these two first.
void Picker::mousePressEvent(QMouseEvent* event) {
  prepare_calendar();
  QDateTimeEdit::mousePressEvent(event);
}

void Picker::keyPressEvent(QKeyEvent* event) {
  prepare_calendar();
  QDateTimeEdit::keyPressEvent(event);
}

void Picker::set_format(const QString& format) {
  setDisplayFormat(format);
  hold_valid_times(*this);
}

bool Picker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // Once the field has placed its cursor for the click (and unless the mouse
    // selected some text itself), select the field the cursor is in.
    QTimer::singleShot(0, this, [this] {
      if (!lineEdit()->hasSelectedText()) setSelectedSection(currentSection());
    });
  }
  return QDateTimeEdit::eventFilter(watched, event);
}

}  // namespace tc::qt_window
