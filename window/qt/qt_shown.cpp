// QtInput's other half: what the Qt window's widgets show, read back from them
// (texts, ticks, lists, the open calendar, how items and fonts come out on
// screen), for the tests and the script driver.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include "window/qt/qt_binding.h"
#include "window/qt/qt_window.h"

namespace tc {

using namespace qt_window;

bool QtInput::list_open(Binding& b, ControlIndex control) {
  QWidget* w = widget(b, control);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->view()->isVisible();
  if (auto* p = qobject_cast<QDateTimeEdit*>(w)) {
    const auto* calendar = p->findChild<QCalendarWidget*>();
    return calendar != nullptr && calendar->isVisible();
  }
  return false;
}

std::string QtInput::shown_text(Binding& b, ControlIndex control) {
  QWidget* w = widget(b, control);
  QString s;
  if (auto* l = qobject_cast<QLabel*>(w)) s = l->text();
  else if (auto* e = qobject_cast<QLineEdit*>(w)) s = e->text();
  else if (auto* c = qobject_cast<QComboBox*>(w)) s = c->currentText();
  else if (auto* p = qobject_cast<QPushButton*>(w)) s = p->text();
  else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) s = d->text();
  return cp936_text(s);
}

bool QtInput::shown_ticked(Binding& b, ControlIndex box) {
  auto* c = qobject_cast<QCheckBox*>(widget(b, box));
  return c != nullptr && c->isChecked();
}

ControlIndex QtInput::focused(Binding& b) { return index_of(b, QApplication::focusWidget()); }

TextList QtInput::shown_items(Binding& b, ControlIndex combo) {
  TextList items;
  if (auto* c = qobject_cast<QComboBox*>(widget(b, combo))) {
    for (int i = 0; i < c->count(); ++i) items.push_back(cp936_text(c->itemText(i)));
  }
  return items;
}

Text QtInput::shown_item(Binding& b, ControlIndex combo, int index) {
  auto* c = qobject_cast<QComboBox*>(widget(b, combo));
  return c != nullptr ? cp936_text(c->itemText(index)) : Text();
}

int QtInput::shown_item_count(Binding& b, ControlIndex combo) {
  auto* c = qobject_cast<QComboBox*>(widget(b, combo));
  return c != nullptr ? c->count() : 0;
}

int QtInput::timer_period(Binding& b) {
  const QTimer& t = timer(b);
  return t.isActive() ? t.interval() : 0;
}

bool QtInput::window_visible(Binding& b) { return window(b) != nullptr && window(b)->isVisible(); }

TextList QtInput::shown_calendar(Binding& b, ControlIndex picker) {
  TextList shown;
  auto* p = qobject_cast<QDateTimeEdit*>(widget(b, picker));
  QCalendarWidget* calendar = p != nullptr ? p->findChild<QCalendarWidget*>() : nullptr;
  if (calendar == nullptr || !calendar->isVisible()) return shown;
  // Qt's calendar: a month button in the navigation bar, and a table whose first
  // row holds the weekday headings (a week-number column, when shown, comes first).
  if (auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton")) shown.push_back(cp936_text(month->text()));
  if (auto* table = calendar->findChild<QTableView*>("qt_calendar_calendarview")) {
    for (int column = 0; column < table->model()->columnCount(); ++column) {
      shown.push_back(cp936_text(table->model()->index(0, column).data(Qt::DisplayRole).toString()));
    }
  }
  return shown;
}

TextList QtInput::items_cut_in_field(Binding& b, ControlIndex combo) {
  TextList cut;
  auto* c = qobject_cast<QComboBox*>(widget(b, combo));
  for (int i = 0; i < c->count(); ++i) {
    const QString item = c->itemText(i);
    int room;
    if (QLineEdit* field = c->lineEdit()) {
      // A line edit keeps 2 px between its frame and the text on either side.
      room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 4;
    } else {
      // The style draws the current item 1 px inside its edit field on either side.
      QStyleOptionComboBox option;
      option.initFrom(c);
      option.editable = false;
      option.frame = c->hasFrame();
      option.currentText = item;
      room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width() - 2;
    }
    if (c->fontMetrics().horizontalAdvance(item) > room) cut.push_back(cp936_text(item));
  }
  return cut;
}

TextList QtInput::items_cut_in_list(Binding& b, ControlIndex combo) {
  TextList cut;
  auto* c = qobject_cast<QComboBox*>(widget(b, combo));
  QAbstractItemView* view = c->view();
  if (!view->isVisible()) return cut;
  QWidget* viewport = view->viewport();
  for (int i = 0; i < c->count(); ++i) {
    const QModelIndex item = view->model()->index(i, 0);
    view->scrollTo(item);
    const QRect row = view->visualRect(item).intersected(viewport->rect());
    const QImage image = viewport->grab().toImage();
    // Where the item's text begins as drawn: the first column, from the left,
    // whose pixels differ from the row's background; the text then runs as far as
    // the font says it is wide, and must end inside the list.
    const QColor background = image.pixelColor(1, row.center().y());
    const auto differs = [&](int x) {
      for (int y = row.top(); y <= row.bottom(); ++y) {
        const QColor p = image.pixelColor(x, y);
        if (std::abs(p.red() - background.red()) + std::abs(p.green() - background.green()) +
                std::abs(p.blue() - background.blue()) > 96) {
          return true;
        }
      }
      return false;
    };
    int left = 1;
    while (left < row.right() && !differs(left)) ++left;
    const int right_end = left + view->fontMetrics().horizontalAdvance(c->itemText(i));
    if (row.isEmpty() || left >= row.right() || right_end > viewport->width()) cut.push_back(cp936_text(c->itemText(i)));
  }
  return cut;
}

TextList QtInput::captions_cut(Binding& b) {
  TextList cut;
  for (std::size_t i = 0; i < window_definition().size(); ++i) {
    auto* box = qobject_cast<QCheckBox*>(widget(b, static_cast<ControlIndex>(i)));
    if (box == nullptr || box->text().isEmpty()) continue;
    // The room the style gives the caption beside the box, against its width.
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    if (box->fontMetrics().horizontalAdvance(box->text()) > room.width()) cut.push_back(cp936_text(box->text()));
  }
  return cut;
}

std::string QtInput::font_family(Binding& b, ControlIndex label) {
  auto* l = qobject_cast<QLabel*>(widget(b, label));
  return l != nullptr ? QFontInfo(l->font()).family().toStdString() : std::string();
}

namespace {

// Dark pixels of a text drawn black on white in a font.
qint64 ink(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
  }
  qint64 dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) dark += line[x] < 128 ? 1 : 0;
  }
  return dark;
}

}  // namespace

double QtInput::ink_over_normal_weight(Binding& b, ControlIndex label) {
  auto* l = qobject_cast<QLabel*>(widget(b, label));
  if (l == nullptr) return 0;
  // Every digit, so the figure does not hang on one glyph.
  const QString digits = QStringLiteral("0123456789");
  QFont normal = l->font();
  normal.setBold(false);
  const qint64 plain = ink(digits, normal);
  return plain > 0 ? static_cast<double>(ink(digits, l->font())) / static_cast<double>(plain) : 0;
}

}  // namespace tc
