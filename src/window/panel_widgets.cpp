// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/panel_widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "window/start_ahead.h"

namespace sidpanel {

// Looks are found by linear search on state, text, size and pixel ratio, so a resize or a move to
// a screen of another scale renders anew. Font and palette are not in the key; the widgets clear
// their cache in changeEvent instead, and a caller whose look depends on anything else must put it
// into state or text.
void PaintCache::Draw(QPainter& target, const QWidget& widget, int state, const QString& text,
                      const std::function<void(QPainter&)>& render) {
  const qreal ratio = widget.devicePixelRatioF();
  for (const Entry& e : entries_) {
    if (e.state == state && e.size == widget.size() && e.ratio == ratio && e.text == text) {
      target.drawPixmap(0, 0, e.pixmap);
      return;
    }
  }
  // A handful of looks per widget is all there is; more means something keeps changing.
  if (entries_.size() >= 8) entries_.clear();
  // The pixmap is sized in device pixels: a 100 x 13 widget at ratio 2 gets 200 x 26. Setting the
  // ratio on it lets render keep using the widget's own coordinates.
  QPixmap pixmap(widget.size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined, and whatever render leaves untouched must let the
  // widget's background through.
  pixmap.fill(Qt::transparent);
  {
    // What a painter on the widget itself would start with.
    QPainter p(&pixmap);
    p.setFont(widget.font());
    p.setPen(QPen(widget.palette().brush(widget.foregroundRole()), 1));
    p.setBackground(widget.palette().brush(widget.backgroundRole()));
    render(p);
  }
  // The inner block has ended its painter by now, as it must before the pixmap is used. Drawing
  // comes before the move below, which empties the local pixmap.
  target.drawPixmap(0, 0, pixmap);
  entries_.push_back({state, text, widget.size(), ratio, std::move(pixmap)});
}

PanelLabel::PanelLabel(QWidget* parent) : QLabel(parent) {}

void PanelLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  cache_.Draw(painter, *this, isEnabled() ? 1 : 0, text(), [this](QPainter& p) {
    style()->drawItemText(&p, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
  });
}

// Font, palette and style are not part of the cache key, so without this the label would go on
// copying its old look.
void PanelLabel::changeEvent(QEvent* event) {
  cache_.Clear();
  QLabel::changeEvent(event);
}

LedWidget::LedWidget(QWidget* parent) : QWidget(parent) {}

void LedWidget::SetFill(const QColor& color) {
  if (color == fill_) return;
  fill_ = color;
  update();
}

void LedWidget::paintEvent(QPaintEvent*) {
  // The LFO's LED changes about 30 times a second, between the same two fills: a smoothed circle
  // is drawn once for each and copied after that.
  QPainter painter(this);
  const QColor line = palette().color(QPalette::WindowText);
  // The fill serves as the state, alpha included, and the outline colour as the text, so a change
  // of either finds or makes its own pixmap.
  cache_.Draw(painter, *this, static_cast<int>(fill_.rgba()), line.name(QColor::HexArgb),
              [&](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(line, 1.0));
                p.setBrush(fill_);
                // Half a pixel in, so the one-pixel outline lies wholly inside the square.
                p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
              });
}

void LedWidget::changeEvent(QEvent* event) {
  cache_.Clear();
  QWidget::changeEvent(event);
}

PanelSlider::PanelSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {}

QRect PanelSlider::ThumbRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void PanelSlider::OnDoubleClick(std::function<void()> handler) {
  // Calling again only replaces the handler. The timer is made once, belongs to the slider, and
  // stays null while no handler was ever set, which mouseReleaseEvent checks for.
  onDoubleClick_ = std::move(handler);
  if (hold_) return;
  hold_ = new QTimer(this);
  hold_->setSingleShot(true);
  connect(hold_, &QTimer::timeout, this, [this] { PlayHeldPress(); });
}

void PanelSlider::mousePressEvent(QMouseEvent* event) {
  const bool beside =
      event->button() == Qt::LeftButton && !ThumbRect().contains(event->position().toPoint());
  if (onDoubleClick_ && beside) {
    // The second press of a double-click: the double-click itself follows.
    if (hold_->isActive()) {
      event->accept();
      return;
    }
    // The event does not outlive this call, so what PlayHeldPress needs to rebuild it is copied.
    heldAt_ = event->position();
    heldGlobal_ = event->globalPosition();
    heldReleased_ = false;
    hold_->start(QApplication::doubleClickInterval());
    event->accept();
    return;
  }
  pressed_ = event->button() == Qt::LeftButton;
  // Taken before the base class sees the press, so that a press which pages the slider counts as a
  // change of value and not as a plain click.
  pressValue_ = value();
  QSlider::mousePressEvent(event);
}

void PanelSlider::PlayHeldPress() {
  // No double-click came: the press pages as it would have, and keeps paging while the button is
  // still down.
  QMouseEvent press(QEvent::MouseButtonPress, heldAt_, heldGlobal_, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  pressed_ = true;
  pressValue_ = value();
  // The base class is called directly, since this class's own handler would hold the press back
  // again.
  QSlider::mousePressEvent(&press);
  if (heldReleased_) {
    QMouseEvent release(QEvent::MouseButtonRelease, heldAt_, heldGlobal_, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The single-shot timer is no longer active here, so this release passes through to the
    // plain-click test. A held click at the end of the range, where paging leaves the value as it
    // was, thus still calls onPlainClick.
    mouseReleaseEvent(&release);
  }
}

void PanelSlider::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!onDoubleClick_ || event->button() != Qt::LeftButton) {
    QSlider::mouseDoubleClickEvent(event);
    return;
  }
  // Drops the held first press, so the slider does not page after the double-click. The release
  // that follows finds pressed_ false and reports no plain click.
  hold_->stop();
  event->accept();
  onDoubleClick_();
}

void PanelSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (hold_ && hold_->isActive()) {
    heldReleased_ = true;
    event->accept();
    return;
  }
  QSlider::mouseReleaseEvent(event);
  // Compared after the base class has handled the release, so the value is final.
  const bool plain = pressed_ && event->button() == Qt::LeftButton && value() == pressValue_;
  pressed_ = false;
  if (plain && onPlainClick) onPlainClick();
}

PanelFrame::PanelFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect PanelFrame::TitleRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics fm(font());
  constexpr int kLeft = 6, kPad = 2;
  // A caption 40 pixels wide in a font 12 high gives a rectangle 44 x 12 at (6, 0).
  return QRect(kLeft, 0, fm.horizontalAdvance(title()) + 2 * kPad, fm.height());
}

void PanelFrame::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QFontMetrics fm(font());
  // With a font 15 high the line starts at y = 7, level with the middle of the title; without a
  // title it runs along the top edge.
  const int top = title().isEmpty() ? 0 : fm.height() / 2;
  // An etched line: a dark one with a light one just inside it.
  const QRect outer(0, top, width() - 1, height() - 1 - top);
  p.setPen(palette().color(QPalette::Mid));
  // A one-pixel pen paints one column more than the rectangle's width. For a frame 100 wide, the
  // dark line spans columns 0 to 98 and the light one 1 to 99, so both stay inside the widget.
  p.drawRect(outer.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(outer.adjusted(1, 1, 0, 0));
  const QRect t = TitleRect();
  if (t.isEmpty() || !event->region().intersects(t)) return;
  // Wipes out the stretch of line behind the title, so it has to come after both rectangles and
  // before the text.
  p.fillRect(t, palette().window());
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(t, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, title());
}

void PanelFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QGroupBox::mouseDoubleClickEvent(event);
    return;
  }
  // Accepted even with no handler set, so the double-click does not travel on to the parent
  // widget.
  event->accept();
  if (onDoubleClick) onDoubleClick();
}

// The proxy takes ownership of the style it is given, so it gets a new instance of its own.
CompactStyle::CompactStyle() : QProxyStyle(QStyleFactory::create(ApplicationStyleName())) {}

int CompactStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      // Marks of 11 pixels leave one pixel free between rows that lie 12 apart.
      return 11;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      return 4;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

}  // namespace sidpanel
