// The licence-agreement sheet shown over the main window.
#include "wndConfirmLicense.h"

#include "AutoHeightPushButton.h"
#include "Fonts.h"
#include "Labels.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QLabel>

wndConfirmLicense::wndConfirmLicense(QWidget *parent)
    : QDialog(parent)
{
    // Layout runs first so the labels inherit the system font it sets; CreateControls then bolds
    // the first label from that inherited font.
    Layout();
    CreateControls();
}

void wndConfirmLicense::Layout()
{
    setObjectName(QStringLiteral("wndConfirmLicense"));
    setWindowTitle(Text::wndConfirmLicense::kWindowTitle());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    // Window-modal: only the parent window and its ancestors are blocked, not the whole
    // application.
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(493, 188);
    setFont(Fonts::system());
}

void wndConfirmLicense::CreateControls()
{
    m_staticText1 = createLabel(this, "StaticText1");
    m_staticText1->setGeometry(32, 32, 435, 56);
    m_staticText1->setWordWrap(true);
    m_staticText1->setFont(Fonts::bold(m_staticText1->font()));
    setLabelText(m_staticText1, Text::wndConfirmLicense::kAgreeLicense());

    m_staticText2 = createLabel(this, "StaticText2");
    m_staticText2->setGeometry(32, 91, 441, 56);
    m_staticText2->setWordWrap(true);
    setLabelText(m_staticText2, Text::wndConfirmLicense::kClickAgree());

    auto makeButton = [this](const char *name, const QRect &geometry, const QString &caption) {
        auto *button = new AutoHeightPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(geometry);
        button->setText(caption);
        // Return goes to the default button alone, whichever button has focus.
        button->setAutoDefault(false);
        return button;
    };
    m_btnAgree = makeButton("btnAgree", {372, 148, 101, 20}, Text::wndConfirmLicense::kAgree());
    m_btnDisagree = makeButton("btnDisagree", {259, 148, 101, 20}, Text::wndConfirmLicense::kDisagree());
    m_btnReadLicense = makeButton("btnReadLicense", {32, 148, 128, 20}, Text::wndConfirmLicense::kReadLicense());
    // With auto-default off on all three buttons, Return always clicks Read License, even while
    // Agree has focus.
    m_btnReadLicense->setDefault(true);
    // Tab moves from Agree to Disagree to Read License, right to left across the window.
    setTabOrder(m_btnAgree, m_btnDisagree);
    setTabOrder(m_btnDisagree, m_btnReadLicense);

    connect(m_btnAgree, &QPushButton::clicked, this, &wndConfirmLicense::btnAgree_Action);
    connect(m_btnDisagree, &QPushButton::clicked, this, &wndConfirmLicense::btnDisagree_Action);
    connect(m_btnReadLicense, &QPushButton::clicked, this, &wndConfirmLicense::btnReadLicense_Action);
}

void wndConfirmLicense::keyPressEvent(QKeyEvent *event)
{
    // Read License is the cancel button too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_btnReadLicense->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void wndConfirmLicense::btnAgree_Action()
{
    // With WA_DeleteOnClose, close() defers deletion, so the signal can still be emitted after it,
    // and receivers find the sheet already hidden. The title-bar close button emits none of the
    // three signals.
    close();
    emit agreed();
}

void wndConfirmLicense::btnDisagree_Action()
{
    close();
    emit disagreed();
}

void wndConfirmLicense::btnReadLicense_Action()
{
    close();
    emit readLicenseRequested();
}
