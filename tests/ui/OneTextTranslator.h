// A translator for tests that knows one localized text and nothing else.
#ifndef TESTS_UI_ONETEXTTRANSLATOR_H
#define TESTS_UI_ONETEXTTRANSLATOR_H

#include "LocalizedText.h"

#include <QTranslator>

// Answers the text's key and English default with a fixed text, which may be
// empty (a null answer is given as an empty one); every other lookup gets no
// translation.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(const LocalizedText &text, QString answer)
        : m_text(text)
        , m_answer(std::move(answer))
    {
    }
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, m_text.key) == 0 && qstrcmp(source, m_text.englishDefault) == 0)
            return m_answer.isNull() ? QStringLiteral("") : m_answer;
        return {};
    }

private:
    const LocalizedText &m_text;
    QString m_answer;
};

#endif // TESTS_UI_ONETEXTTRANSLATOR_H
