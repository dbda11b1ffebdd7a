// Group boxes, radio buttons and check boxes as the forms create them.
#ifndef UI_FORMCONTROLS_H
#define UI_FORMCONTROLS_H

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QString;
class QWidget;

// Each control is named objectName and gets its caption (and help tag, when
// one is given) first, as every form control does.
QGroupBox *createGroupBox(QWidget *parent, const char *objectName, const QString &caption);
QRadioButton *createRadioButton(QWidget *parent, const char *objectName, const QString &caption,
                                const QString &helpTag, bool on);
QCheckBox *createCheckBox(QWidget *parent, const char *objectName, const QString &caption, const QString &helpTag);

#endif // UI_FORMCONTROLS_H
