#include "engine/ui/input_field.h"

#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Bytes of the UTF-8 sequence starting with `lead`; 1 for a stray continuation or invalid byte,
// so broken text is cut byte by byte instead of swallowing what follows.
size_t sequenceLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Where the last character of `s` starts: a whole UTF-8 sequence is removed, or one stray byte.
size_t lastCharacterStart(const std::string& s) {
    size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += sequenceLength(s, i);
    }
    return last;
}

} // namespace

std::string InputField::limited(std::string text) const {
    if (m_characterLimit <= 0) return text;
    size_t i = 0;
    for (int chars = 0; i < text.size() && chars < m_characterLimit; ++chars) i += sequenceLength(text, i);
    text.resize(i);
    return text;
}

void InputField::setText(std::string text) {
    text = limited(std::move(text));
    if (text == m_text) return;
    m_text = std::move(text);
    // The binding gets its own copy: it may set the text again while it runs.
    detail::fireBindings(*this, onValueChanged, std::string(m_text));
}

void InputField::setTextWithoutNotify(std::string text) {
    m_text = limited(std::move(text));
}

void InputField::endEdit() {
    detail::fireBindings(*this, onEndEdit, std::string(m_text));
}

bool InputField::focus() {
    if (!interactable || !isActiveAndEnabled()) return false;
    KeyboardFocus::give(*this, *this);
    return true;
}

void InputField::unfocus() {
    KeyboardFocus::release(*this);
}

bool InputField::isFocused() const {
    return KeyboardFocus::heldBy(*this) && KeyboardFocus::holder() == this;
}

void InputField::receiveTyping(std::span<const TypedEdit> edits) {
    // A binding run by setText() or endEdit() may destroy this field, or take the keyboard away.
    const Ref<InputField> self(*this);
    for (const TypedEdit& e : edits) {
        if (!self || !isFocused()) return;
        switch (e.kind) {
        case TypedEdit::Kind::Text:
            setText(m_text + e.text);
            break;
        case TypedEdit::Kind::Backspace:
            if (!m_text.empty()) setText(m_text.substr(0, lastCharacterStart(m_text)));
            break;
        case TypedEdit::Kind::Submit:
            // Released first: the code the submit runs may focus a field again (this one included).
            unfocus();
            endEdit();
            return;
        case TypedEdit::Kind::Leave:
            unfocus();
            return;
        }
    }
}

void InputField::setCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    setText(m_text);
}

} // namespace engine
