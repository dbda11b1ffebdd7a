// The About window: banner, web address, scrolling credits and version.
#include "wndAbout.h"

#include "Appearance.h"
#include "Fonts.h"
#include "Labels.h"
#include "MenuBar1.h"
#include "PictureCanvas.h"
#include "Pictures.h"
#include "Texts.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Draws the credits with their first baseline at the window's yScroll,
// wrapped to the canvas's width; what falls outside is clipped.
class CreditsCanvas : public QWidget
{
public:
    // Keeps a reference to the window's m_yScroll, not a copy, so each repaint reads the value the
    // timer last set.
    CreditsCanvas(const qint64 &yScroll, QWidget *parent)
        : QWidget(parent)
        , m_yScroll(yScroll)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = Fonts::sized(this->font(), Fonts::kCredits);
        painter.setFont(font);
        // The appearance and the text are looked up at every paint.
        painter.setPen(isDarkAppearance(palette()) ? QColor(255, 255, 255) : QColor(0, 0, 0));
        // drawText puts the top of the first line at the box's top, so subtracting the ascent
        // lands the first baseline on m_yScroll; e.g. yScroll 218 and ascent 10 give top 208.
        const qreal top = qreal(m_yScroll) - QFontMetricsF(font).ascent();
        // Tall enough for any credits; lines are wrapped, never shortened.
        const QRectF box(0, top, width(), 1e6);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text::wndAbout::kAboutBoxContents());
    }

private:
    const qint64 &m_yScroll;
};

} // namespace

wndAbout::wndAbout(const QString &webAddress, const QString &shortVersion, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("wndAbout"));
    setWindowTitle(Text::wndAbout::kWindowTitle());
    setFont(Fonts::system());
    // Closing, including through File > Close, destroys the window, and the destructor then turns
    // the menu item off.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);

    m_txtWebAddress = createLabel(this, "txtWebAddress");
    m_txtWebAddress->setText(webAddress);
    m_txtWebAddress->setAlignment(Qt::AlignCenter);
    m_txtWebAddress->setCursor(Qt::PointingHandCursor);
    m_txtWebAddress->setGeometry(20, 80, 236, 20);
    // eventFilter turns a press on this label into homePageRequested, so the address behaves like
    // a link.
    m_txtWebAddress->installEventFilter(this);

    m_tmrScroll = new QTimer(this);
    m_tmrScroll->setObjectName(QStringLiteral("tmrScroll"));
    // One pixel per 50 ms tick, so the credits rise 20 pixels a second.
    m_tmrScroll->setInterval(50);
    connect(m_tmrScroll, &QTimer::timeout, this, &wndAbout::tmrScroll_Action);
    m_tmrScroll->start();

    // The canvas gets m_yScroll by reference; its starting value is set later by Event_Open,
    // because scrollStart needs the canvas's height, which is only known once this geometry is
    // set.
    m_cnvAboutText = new CreditsCanvas(m_yScroll, this);
    m_cnvAboutText->setObjectName(QStringLiteral("cnvAboutText"));
    m_cnvAboutText->setGeometry(20, 112, 236, 198);

    m_txtVersion = createLabel(this, "txtVersion");
    m_txtVersion->setText(QStringLiteral("v"));
    m_txtVersion->setFont(Fonts::sized(m_txtVersion->font(), Fonts::kCredits));
    m_txtVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtVersion->setGeometry(156, 322, 100, 20);

    m_cnvHeaderBG = new PictureCanvas(&imgBannerBG, this);
    m_cnvHeaderBG->setObjectName(QStringLiteral("cnvHeaderBG"));
    m_cnvHeaderBG->setGeometry(0, 0, 276, 74);
    // Its left 72 pixels lie outside the window: the logo meets the right edge.
    m_cnvHeaderX = new PictureCanvas(&imgBannerX, m_cnvHeaderBG);
    m_cnvHeaderX->setObjectName(QStringLiteral("cnvHeaderX"));
    m_cnvHeaderX->setGeometry(-72, 0, 348, 74);
    // A press anywhere on the banner, background or logo, asks for the home page.
    connect(m_cnvHeaderBG, &PictureCanvas::mouseDown, this, &wndAbout::homePageRequested);
    connect(m_cnvHeaderX, &PictureCanvas::mouseDown, this, &wndAbout::homePageRequested);

    // screen() can be null; the window then keeps its default position. Otherwise its centre goes
    // to the centre of the screen's available area.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    Event_Open(shortVersion);
}

wndAbout::~wndAbout()
{
    // m_fileClose is a QPointer, so it is null if the action has been deleted; otherwise File >
    // Close is left disabled once this window is gone.
    if (m_fileClose)
        m_fileClose->setEnabled(false);
}

qint64 wndAbout::scrollStart() const
{
    // With the canvas 198 pixels high this is 218: the first baseline starts 20 pixels below the
    // canvas, so the credits enter from below.
    return m_cnvAboutText->height() + 20;
}

void wndAbout::Event_Open(const QString &shortVersion)
{
    m_yScroll = scrollStart();
    m_txtVersion->setText(QLatin1Char('v') + shortVersion);
}

void wndAbout::tmrScroll_Action()
{
    --m_yScroll;
    // From 218 the value falls one per tick; on reaching -300 it goes straight back to 218, a
    // cycle of 518 ticks, about 26 seconds.
    if (m_yScroll <= kWrapAt)
        m_yScroll = scrollStart();
    // Only schedules a repaint; CreditsCanvas reads the new m_yScroll when it paints.
    m_cnvAboutText->update();
}

void wndAbout::AddMenuHandlers(MenuBar1 &menuBar)
{
    m_fileClose = menuBar.item(QStringLiteral("FileClose"));
    if (!m_fileClose)
        return;
    connect(m_fileClose, &QAction::triggered, this, [this] {
        // The action can fire while this window is hidden or minimised; it is then left open.
        if (isVisible() && !isMinimized())
            FileClose_Action();
    });
    // Sets the item's state now, without waiting for the next show, hide or state change.
    updateFileClose();
}

bool wndAbout::FileClose_Action()
{
    close();
    return true;
}

void wndAbout::updateFileClose()
{
    if (m_fileClose)
        m_fileClose->setEnabled(isVisible() && !isMinimized());
}

bool wndAbout::event(QEvent *event)
{
    // The base class handles the event first, so isVisible and isMinimized already reflect it when
    // updateFileClose runs.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange: updateFileClose(); break;
    default: break;
    }
    return handled;
}

bool wndAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtWebAddress && event->type() == QEvent::MouseButtonPress) {
        emit homePageRequested();
        // Returning true consumes the press, so the label itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
