// Page 6 of the main window (Summary): the end of the run.
#include "PageSummary.h"

#include "EdgeLocks.h"
#include "Fonts.h"
#include "Labels.h"
#include "Texts.h"
#include "TickCanvas.h"

#include <QLabel>
#include <QPlainTextEdit>

PageSummary::PageSummary(EdgeLocks &locks, QWidget *parent)
    : QWidget(parent)
    , m_cnvComplete(new TickCanvas(this))
{
    setObjectName(QStringLiteral("PageSummary"));
    const Locks stretch = Lock::Left | Lock::Top | Lock::Right;
    m_cnvComplete->setObjectName(QStringLiteral("cnvComplete"));
    locks.place(m_cnvComplete, {400, 152, 348, 130}, stretch);

    // These two start at 301, not at 284 like the other pages' lines.
    m_heading = createLabel(this, "txtInstallBodyText211");
    m_heading->setWordWrap(true);
    setLabelText(m_heading, Text::wndMain::kInstallComplete1());
    m_heading->setFont(Fonts::bold(m_heading->font(), 16));
    m_heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    locks.place(m_heading, {301, 300, 546, 30}, stretch);

    m_text = createLabel(this, "txtInstallBodyText21");
    m_text->setWordWrap(true);
    setLabelText(m_text, Text::wndMain::kInstallComplete2());
    m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    locks.place(m_text, {301, 350, 546, 70}, stretch);

    // Ours: where a run's failures are listed; it takes the rest of the
    // page below the texts.
    m_failures = new QPlainTextEdit(this);
    m_failures->setObjectName(QStringLiteral("txtInstallFailures"));
    m_failures->setReadOnly(true);
    m_failures->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Clicked into for selecting and copying; never reached by Tab, as no
    // control of the page is.
    m_failures->setFocusPolicy(Qt::ClickFocus);
    m_failures->hide();
    locks.place(m_failures, {301, 430, 546, 190}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
}
