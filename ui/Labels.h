// Labels that show their text as plain text.
#ifndef UI_LABELS_H
#define UI_LABELS_H

class EdgeLocks;
class QLabel;
class QRect;
class QString;
class QWidget;

// A label named objectName that never interprets its text as rich text, so
// texts from translations or from the network show as they are.
QLabel *createLabel(QWidget *parent, const char *objectName);

// A page's status line: a wrapping label placed at place, its left, top and
// right edges locked to the page.
QLabel *createStatusLine(QWidget *page, EdgeLocks &locks, const char *objectName, const QRect &place);

// Sets a label's text; carriage returns (alone or before a line feed) become
// line breaks, as texts written with CR line ends mean them.
void setLabelText(QLabel *label, const QString &text);

#endif // UI_LABELS_H
