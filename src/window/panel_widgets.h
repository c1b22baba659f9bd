// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The few widgets the window needs beyond Qt's own: the LEDs, a slider that reports a click that
// did not move it, a frame that reports a double-click, and buttons and labels that keep what they
// have drawn.

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace sidpanel {

// A widget's drawing kept as pixmaps, one for each look it has had lately (checked, unchecked,
// hovered, ...). Laying out and shaping a caption costs far more than copying its pixels, and a
// step selection redraws dozens of captions that have not changed; so do the neighbours that a
// control overlaps by a pixel in the design.
class PaintCache {
 public:
  // Draws the look named by (state, text) at the widget's size, rendering it first if it is new.
  void Draw(QPainter& target, const QWidget& widget, int state, const QString& text,
            const std::function<void(QPainter&)>& render);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    int state;
    QString text;
    QSize size;
    qreal ratio;
    QPixmap pixmap;
  };
  std::vector<Entry> entries_;
};

// A filled circle in its fill colour with a thin outline in the standard line colour.
class LedWidget final : public QWidget {
 public:
  explicit LedWidget(QWidget* parent);
  void SetFill(const QColor& color);
  QColor Fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QColor fill_ = Qt::black;
  PaintCache cache_;
};

// A check box or option button that takes a click anywhere on its control's area, not only on its
// mark and caption text (the design's boxes are wider than most of their captions), and draws
// through a PaintCache exactly what the style would draw.
template <class Button, QStyle::ControlElement kElement>
class PanelButton final : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void paintEvent(QPaintEvent*) override {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    QPainter painter(this);
    cache_.Draw(painter, *this, static_cast<int>(option.state), option.text,
                [&](QPainter& p) { this->style()->drawControl(kElement, &option, &p, this); });
  }
  // Font, palette, style: any change of look starts the cache afresh.
  void changeEvent(QEvent* event) override {
    cache_.Clear();
    Button::changeEvent(event);
  }

 private:
  PaintCache cache_;
};
using PanelCheckBox = PanelButton<QCheckBox, QStyle::CE_CheckBox>;
using PanelOptionButton = PanelButton<QRadioButton, QStyle::CE_RadioButton>;

// A plain-text label drawn through a PaintCache.
class PanelLabel final : public QLabel {
 public:
  explicit PanelLabel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PaintCache cache_;
};

// A slider whose press and release without a change of value is a click (the step sliders bind
// their handler to it); changes of value arrive through valueChanged as usual.
class PanelSlider final : public QSlider {
 public:
  PanelSlider(Qt::Orientation orientation, QWidget* parent);
  std::function<void()> onPlainClick;
  // Where the thumb is drawn, in the slider's coordinates (for drivers that press it).
  QRect ThumbRect() const;
  // Gives a double-click a meaning of its own. A press beside the thumb then waits for the
  // double-click interval before it pages the slider (as it would have at once), so that a
  // double-click there moves nothing; a press on the thumb drags at once as before.
  void OnDoubleClick(std::function<void()> handler);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void PlayHeldPress();

  bool pressed_ = false;
  int pressValue_ = 0;
  std::function<void()> onDoubleClick_;
  QTimer* hold_ = nullptr;  // runs while a press beside the thumb waits
  QPointF heldAt_, heldGlobal_;
  bool heldReleased_ = false;  // the button came up while the press waited
};

// A frame (group box) that passes the user's double-click on it to the panel. It draws its line
// through the middle of its title, where the design's places for its contents expect it.
class PanelFrame final : public QGroupBox {
 public:
  PanelFrame(const QString& title, QWidget* parent);
  std::function<void()> onDoubleClick;
  // Where the title is drawn, in the frame's coordinates (empty without a title).
  QRect TitleRect() const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// The platform's style with check boxes and option buttons small enough for the design's rows of
// 195 twips (13 pixels), some of which lie only 12 pixels apart.
class CompactStyle final : public QProxyStyle {
 public:
  CompactStyle();
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
};

}  // namespace sidpanel
