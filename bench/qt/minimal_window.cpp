// The yardstick: a plain Qt 6 Widgets window with the same 38 widgets of the same
// kinds and sizes, and no program logic. With --captions the widgets also carry
// the calculator's Chinese captions and its large label fonts (the days in the
// same bold Song face list), so the CJK fonts are loaded as in the calculator
// (UTF-16 literals, which the execution charset does not touch). Options, any
// together:
//   --captions  the calculator's captions and label fonts
//   --tick      a 1 s QTimer whose every tick starts a thread that works out the
//               time left to 2099-01-01 and sets the days and clock labels through
//               one queued call to the window thread: the countdown's visible work
//               with the least machinery
//   --keys      a change in any of the eight amount boxes reads the eight boxes and
//               shows the start time moved by them (days in the fifth box, the
//               others counted as days too) in the result label: the visible work
//               of a key press in the add/subtract group
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <thread>

namespace {

bool has_option(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLatin1(argv[i]) == QLatin1String(option)) return true;
  }
  return false;
}

// The countdown's two texts for the time left to target: whole days, and the rest
// as hh:mm:ss (the target lies ahead, so no signs).
void countdown_texts(const QDateTime& target, QString* days, QString* clock) {
  const qint64 left = QDateTime::currentDateTime().secsTo(target);
  *days = QString::number(left / 86400);
  const qint64 rest = left % 86400;
  *clock = QStringLiteral("%1:%2:%3")
               .arg(rest / 3600, 2, 10, QLatin1Char('0'))
               .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(rest % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool captions = has_option(argc, argv, "--captions");
  const bool tick = has_option(argc, argv, "--tick");
  const bool keys = has_option(argc, argv, "--keys");
  // The plain caption, or the calculator's own with --captions.
  const auto t = [captions](const char* plain, const char16_t* chinese) {
    return captions ? QString::fromUtf16(chinese) : QString::fromLatin1(plain);
  };
  // The calculator's label fonts: the window's face at the label's pixel size, the
  // days in the named Song face or the Song faces after it, bold.
  const auto sized = [captions](QWidget* w, int pixels, bool song_bold) {
    if (!captions) return;
    QFont f = w->font();
    if (song_bold) {
      f.setFamilies({QString::fromUtf16(u"宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                     QStringLiteral("Source Han Serif SC")});
    }
    f.setPixelSize(pixels);
    f.setBold(song_bold);
    w->setFont(f);
  };
  QWidget window;
  window.setFixedSize(467, 329);
  auto* g1 = new QGroupBox(t("g1", u"增加/减少"), &window);
  g1->setGeometry(10, 211, 448, 110);
  auto* g2 = new QGroupBox(t("g2", u"倒计时"), &window);
  g2->setGeometry(258, 29, 200, 182);
  auto* g3 = new QGroupBox(t("g3", u"时间间隔"), &window);
  g3->setGeometry(10, 115, 240, 88);
  const char16_t* units[] = {u"年", u"季度", u"月", u"周", u"日", u"时", u"分", u"秒", u"全显"};
  QLineEdit* amounts[8];
  QCheckBox* ticks[8];
  for (int i = 0; i < 8; ++i) {
    amounts[i] = new QLineEdit("0", g1);
    amounts[i]->setGeometry(9 + 54 * i, 40, 50, 20);
    ticks[i] = new QCheckBox(t("x", units[i]), g1);
    ticks[i]->setGeometry(9 + 54 * i, 21, 30, 14);
  }
  (new QCheckBox(g1))->setGeometry(432, 9, 14, 14);
  (new QPushButton(t("b1", u"计算"), g1))->setGeometry(357, 67, 80, 31);
  auto* result = new QLabel(t("l", u"2021年8月19日13时5分7秒"), g1);
  result->setGeometry(12, 71, 335, 24);
  sized(result, 24, false);
  (new QPushButton(t("b2", u"现在"), &window))->setGeometry(209, 34, 40, 28);
  (new QPushButton(t("b3", u"计算"), g3))->setGeometry(152, 50, 80, 31);
  (new QPushButton(t("b4", u"现在"), &window))->setGeometry(209, 74, 40, 28);
  (new QCheckBox(&window))->setGeometry(195, 61, 14, 14);
  for (int i = 0; i < 2; ++i) {
    auto* p = new QDateTimeEdit(QDateTime::currentDateTime(), &window);
    p->setCalendarPopup(true);
    p->setGeometry(11, 36 + 40 * i, 184, 24);
  }
  auto* p3 = new QDateTimeEdit(QDateTime::currentDateTime(), g2);
  p3->setCalendarPopup(true);
  p3->setGeometry(7, 16, 185, 24);
  auto* c1 = new QComboBox(g3);
  for (int i = 0; i < 9; ++i) c1->addItem(t("1", units[i]));
  c1->setGeometry(9, 57, 48, 20);
  auto* c2 = new QComboBox(g2);
  c2->setEditable(true);
  c2->addItem(t("x", u"目标时间"));
  c2->setGeometry(7, 46, 185, 20);
  auto* days = new QLabel("0", g2);
  days->setGeometry(7, 75, 184, 69);
  sized(days, 91, true);
  auto* clock = new QLabel("00:00:00", g2);
  clock->setGeometry(15, 148, 170, 30);
  sized(clock, 19, false);
  auto* interval = new QLabel("", g3);
  interval->setGeometry(7, 17, 225, 29);
  sized(interval, 24, false);
  (new QLabel(t("", u"下 - 上"), g3))->setGeometry(71, 60, 59, 15);
  (new QLabel(t("", u"1选中: 第 34 周; 第 231 天; 共 365 天"), &window))->setGeometry(12, 9, 224, 20);
  (new QLabel(t("", u"当前: 第 34 周; 第 231 天; 共 365 天"), &window))->setGeometry(238, 9, 220, 20);
  if (captions) window.setWindowTitle(t("", u"时间计算器"));
  QTimer timer;  // the 38th control, stopped unless --tick
  const QDateTime target(QDate(2099, 1, 1), QTime(0, 0, 0));
  if (tick) {
    QObject::connect(&timer, &QTimer::timeout, [&window, days, clock, target] {
      std::thread([&window, days, clock, target] {
        QString d, c;
        countdown_texts(target, &d, &c);
        QMetaObject::invokeMethod(
            &window,
            [days, clock, d, c] {
              days->setText(d);
              clock->setText(c);
            },
            Qt::QueuedConnection);
      }).detach();
    });
    timer.start(1000);
  }
  const QDateTime start = QDateTime::currentDateTime();
  if (keys) {
    for (int i = 0; i < 8; ++i) {
      QObject::connect(amounts[i], &QLineEdit::textChanged, [&amounts, box = ticks[i], result, start](const QString& text) {
        box->setChecked(!text.isEmpty() && text != QLatin1String("0"));
        qint64 total = 0;
        for (QLineEdit* a : amounts) total += a->text().toLongLong();
        const QDateTime moved = start.addDays(total);
        result->setText(QString::fromUtf16(u"%1年%2月%3日%4时%5分%6秒")
                            .arg(moved.date().year())
                            .arg(moved.date().month())
                            .arg(moved.date().day())
                            .arg(moved.time().hour())
                            .arg(moved.time().minute())
                            .arg(moved.time().second()));
      });
    }
  }
  window.show();
  return QApplication::exec();
}
