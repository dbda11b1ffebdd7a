// Group boxes, radio buttons and check boxes as the forms create them.
#include "FormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

// The group box is kept out of the focus chain, so tabbing passes it by and reaches only the
// controls placed inside it; the box belongs to parent and is deleted with it.
QGroupBox *createGroupBox(QWidget *parent, const char *objectName, const QString &caption)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(objectName));
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QRadioButton *createRadioButton(QWidget *parent, const char *objectName, const QString &caption,
                                const QString &helpTag, bool on)
{
    // The help tag becomes the tooltip; Qt radio buttons are auto-exclusive by default, so
    // checking one with on unchecks any checked sibling that shares the same parent.
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(helpTag);
    button->setChecked(on);
    return button;
}

QCheckBox *createCheckBox(QWidget *parent, const char *objectName, const QString &caption, const QString &helpTag)
{
    // The box starts unchecked, as a Qt check box does by default; the form sets its state
    // afterwards.
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(objectName));
    box->setToolTip(helpTag);
    return box;
}
