/*
 * Looks up the words for a refused pattern. One switch over the refusal yields an English and a
 * French text as a pair, and each of the two public functions returns one half of it. Nothing is
 * built or stored: the results refer to string literals, so callers may keep them as long as the
 * program runs.
 */
#include "paste.h"

namespace views {

namespace {

// Both members refer to literals and own nothing; the English one ends in a zero, since
// PatternRefusalMessage returns it as a C string.
struct PatternRefusalTexts {
    const char *english;
    std::string_view french;
};

// Why a text is not a pattern, in English for quadra-cli and in French for the window: one
// row a refusal, so that the two cannot drift apart. Empty for an accepted text.
PatternRefusalTexts RefusalTexts(numtext::PatternRefusal refusal) {
    using numtext::PatternRefusal;
    // Without a default label, a compiler that warns about unhandled enumerators can point at a
    // refusal added to the enumeration but not here.
    switch (refusal) {
    case PatternRefusal::None:
        break;
    case PatternRefusal::Empty:
        return {"empty", "Presse-papiers vide"};
    case PatternRefusal::SeveralLines:
        return {"more than one line", "Plus d'une ligne"};
    case PatternRefusal::MemoryLine:
        return {"not a memory line: an address, a colon, a blank and one value",
                "Ligne de mémoire mal formée : une adresse, deux-points, un blanc et une valeur"};
    case PatternRefusal::SignedPattern:
        return {"a sign before hex or binary digits",
                "Signe devant des chiffres hexadécimaux ou binaires"};
    case PatternRefusal::NoDigits:
        return {"no digits after the prefix", "Aucun chiffre après le préfixe"};
    case PatternRefusal::Separator:
        return {"a separator that does not stand between two digits",
                "Séparateur hors d'un groupe de chiffres"};
    case PatternRefusal::HexDigit:
        return {"not a hex digit", "Caractère qui n'est pas un chiffre hexadécimal"};
    case PatternRefusal::BinaryDigit:
        return {"not a binary digit", "Chiffre binaire autre que 0 ou 1"};
    case PatternRefusal::TooWide:
        return {"more than 64 bits", "Plus de 64 bits"};
    case PatternRefusal::BareHexLength:
        return {"hex digits without a prefix must be sixteen",
                "Sans préfixe, un motif hexadécimal a seize chiffres"};
    case PatternRefusal::IntegerRange:
        return {"an integer outside -2^63 to 2^64 - 1", "Entier hors de -2^63 .. 2^64 - 1"};
    case PatternRefusal::HexFloat:
        return {"not a hex float (0x1.8p-3)", "Flottant hexadécimal mal formé (0x1.8p-3)"};
    case PatternRefusal::Real:
        return {"not a real number", "Nombre réel mal formé"};
    case PatternRefusal::Unknown:
        return {"neither a pattern nor a number", "Ni un motif, ni un nombre"};
    }
    // None breaks out of the switch to here, and so would a value outside the enumeration. The
    // English text is then an empty string, not a null pointer.
    return {"", ""};
}

} // namespace

const char *PatternRefusalMessage(numtext::PatternRefusal refusal) {
    return RefusalTexts(refusal).english;
}

std::string_view PatternRefusalText(numtext::PatternRefusal refusal) {
    return RefusalTexts(refusal).french;
}

} // namespace views
