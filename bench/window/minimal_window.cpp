// SPDX-License-Identifier: GPL-2.0-or-later
// The reference the window's figures are measured against: the least a Qt 6 widget window does.
// With --animate it redraws a moving trace across a window of the view's size 60 times a second,
// as an animation written the plain way (the whole window repainted each frame).
//
//   minimal_window [--animate]   (needs a display)

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace {

class Trace final : public QWidget {
 public:
  explicit Trace(bool animate) {
    setWindowTitle(QStringLiteral("minimal_window"));
    resize(1060, 760);
    if (animate) {
      auto* timer = new QTimer(this);
      timer->setTimerType(Qt::PreciseTimer);
      connect(timer, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
      });
      timer->start(1000 / 60);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(16, 20, 24));
    QPolygon line(width());
    for (int x = 0; x < width(); ++x) {
      const double phase = (x + 4.0 * frame_) / 40.0;
      line[x] = QPoint(x, height() / 2 + static_cast<int>(100.0 * std::sin(phase)));
    }
    p.setPen(QColor(90, 220, 120));
    p.drawPolyline(line);
  }

 private:
  int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool animate = argc > 1 && std::strcmp(argv[1], "--animate") == 0;
  Trace window(animate);
  window.show();
  return QApplication::exec();
}
