// A localized text: a key, its English default, and its lookup in the user's language.
#ifndef UI_LOCALIZEDTEXT_H
#define UI_LOCALIZEDTEXT_H

#include <QString>

// One named text of the application object or of a window. Its key is the
// owner's name, a full stop and the text's name ("wndMain.kContinue"), and it
// is the text's identity in the translation catalogues: each key is a
// translation context of its own holding one message, the English default.
// So two texts with the same English words ("Install" the stage, "Install"
// the button) can never take each other's translation.
//
// Every entry is written with QT_TRANSLATE_NOOP(key, default) so that
// lupdate collects it; see Texts.h. Lookups run on the user-interface thread.
struct LocalizedText
{
    const char *key;            // "wndMain.kContinue"
    const char *englishDefault; // UTF-8

    QString englishText() const { return QString::fromUtf8(englishDefault); }

    // The text in the user's current language: the installed translators'
    // text for this key when one has it, otherwise the English default.
    // Nothing is cached; every call looks the text up again.
    QString operator()() const;
};

#endif // UI_LOCALIZEDTEXT_H
