// Whether the user interface is in its dark appearance.
#ifndef UI_APPEARANCE_H
#define UI_APPEARANCE_H

class QPalette;

// Qt has no colour-scheme query before 6.5: a palette whose window colour is
// dark stands for the dark appearance.
bool isDarkAppearance(const QPalette &palette);

#endif // UI_APPEARANCE_H
