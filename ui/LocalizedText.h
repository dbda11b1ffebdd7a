// A localized text: a key, its English default, and its lookup in the user's language.
#ifndef UI_LOCALIZEDTEXT_H
#define UI_LOCALIZEDTEXT_H

#include <QString>

// One named text of the application object or of a window. Its key is the
// owner's name, a full stop and the text's name ("wndMain.kContinue"). The
// translation catalogues identify a text by the owner (as the context), the
// English default and the name (as the disambiguation), so two texts with the
// same English words ("Install" the stage, "Install" the button) stay apart.
//
// Every entry is written with QT_TRANSLATE_NOOP3(owner, default, name) so that
// lupdate collects it; see Texts.h. Lookups run on the user-interface thread.
struct LocalizedText
{
    struct Source
    {
        const char *englishDefault; // UTF-8
        const char *name;           // "kContinue"
    };

    const char *owner; // "App", "wndMain", "wndConfirmLicense", "wndAbout"
    Source source;

    QString key() const;
    QString englishDefault() const;

    // The text in the user's current language: the installed translators'
    // text for this key when one has it, otherwise the English default.
    // Nothing is cached; every call looks the text up again.
    QString operator()() const;
};

#endif // UI_LOCALIZEDTEXT_H
