// A value of an XML dictionary.
#include "manifest/Value.h"

#include "manifest/Dictionary.h"

#include <utility>

// A null container pointer is taken as nothing, so that no value ever holds one.
Value::Value(DictionaryPtr v)
{
    if (v)
        m_data = std::move(v);
}

Value::Value(ArrayPtr v)
{
    if (v)
        m_data = std::move(v);
}

const Dictionary* Value::dictionary() const noexcept
{
    const DictionaryPtr* p = as<DictionaryPtr>();
    return p ? p->get() : nullptr;
}

DictionaryPtr Value::dictionaryPtr() const noexcept
{
    const DictionaryPtr* p = as<DictionaryPtr>();
    return p ? *p : nullptr;
}

const ValueArray* Value::array() const noexcept
{
    const ArrayPtr* p = as<ArrayPtr>();
    return p ? p->get() : nullptr;
}

ArrayPtr Value::arrayPtr() const noexcept
{
    const ArrayPtr* p = as<ArrayPtr>();
    return p ? *p : nullptr;
}
