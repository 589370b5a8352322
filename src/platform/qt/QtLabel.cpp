/*
 * Builds a label control over a QLabel from a ControlSpec: its look is set once, and it is placed
 * at construction and again on every setText. A label marked as a link also gets an event filter
 * that turns a left-button release inside it into the click handler.
 */
#include "platform/qt/QtLabel.h"

#include "platform/qt/AppLook.h"
#include "platform/qt/DialogLook.h"
#include "platform/qt/QtColours.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Twips.h"

#include <QMouseEvent>

namespace {

Qt::Alignment alignment(ControlSpec::Align align) {
    switch (align) {
    case ControlSpec::Align::MiddleLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case ControlSpec::Align::MiddleRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ControlSpec::Align::TopLeft:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

void setLook(QLabel& label, const ControlSpec& spec) {
    label.setAlignment(alignment(spec.align));
    label.setWordWrap(spec.wordWrap);
    // A font size of zero or less keeps the inherited font, and underline is then not applied
    // either.
    if (spec.fontSize > 0) {
        QFont font = AppLook::font(spec.fontSize);
        font.setUnderline(spec.underline);
        label.setFont(font);
    }
    if (spec.foreColour) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, QtColours::resolve(*spec.foreColour));
        label.setPalette(palette);
    }
    if (spec.link)
        label.setCursor(Qt::PointingHandCursor);
}

} // namespace

// The QLabel gets parent as its Qt parent; the layout is converted from twips, e.g. a width of
// 1500 twips gives 100 pixels.
QtLabel::QtLabel(QWidget& parent, const ControlSpec& spec)
    : QtLabel::QtControl(*new QLabel(QtText::toQ(spec.caption), &parent)),
      m_label(static_cast<QLabel&>(widget())), m_align(spec.align),
      m_layout(Twips::rect(spec.left, spec.top, spec.width, spec.height)) {
    setLook(m_label, spec);
    if (spec.link)
        m_label.installEventFilter(this);
    place();
}

std::u16string QtLabel::text() const {
    return QtText::fromQ(m_label.text());
}

void QtLabel::setText(const std::u16string& text) {
    m_label.setText(QtText::toQ(text));
    place();
}

void QtLabel::onClick(std::function<void()> handler) {
    m_onClick = std::move(handler);
}

// Each placing starts from the stored layout rectangle, not the label's current geometry, so
// repeated calls do not build on one another.
void QtLabel::place() {
    if (m_align == ControlSpec::Align::MiddleRight)
        DialogLook::placeRightLabel(m_label, m_layout);
    else
        AppLook::placeLabel(m_label, m_layout);
}

bool QtLabel::eventFilter(QObject* watched, QEvent* event) {
    // Only a release inside the label counts, so a press dragged out before release is no click;
    // the consumed release returns true even without a handler.
    if (watched == &m_label && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_label.rect().contains(mouse->position().toPoint())) {
            if (m_onClick)
                m_onClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
