#include "paste.h"

namespace views {

std::string_view PatternRefusalText(numtext::PatternRefusal refusal) {
    using numtext::PatternRefusal;
    switch (refusal) {
    case PatternRefusal::None:
        break;
    case PatternRefusal::Empty:
        return "Presse-papiers vide";
    case PatternRefusal::SeveralLines:
        return "Plus d'une ligne";
    case PatternRefusal::MemoryLine:
        return "Ligne de mémoire mal formée : une adresse, deux-points, un blanc et une valeur";
    case PatternRefusal::SignedPattern:
        return "Signe devant des chiffres hexadécimaux ou binaires";
    case PatternRefusal::NoDigits:
        return "Aucun chiffre après le préfixe";
    case PatternRefusal::Separator:
        return "Séparateur hors d'un groupe de chiffres";
    case PatternRefusal::HexDigit:
        return "Caractère qui n'est pas un chiffre hexadécimal";
    case PatternRefusal::BinaryDigit:
        return "Chiffre binaire autre que 0 ou 1";
    case PatternRefusal::TooWide:
        return "Plus de 64 bits";
    case PatternRefusal::BareHexLength:
        return "Sans préfixe, un motif hexadécimal a seize chiffres";
    case PatternRefusal::IntegerRange:
        return "Entier hors de -2^63 .. 2^64 - 1";
    case PatternRefusal::HexFloat:
        return "Flottant hexadécimal mal formé (0x1.8p-3)";
    case PatternRefusal::Real:
        return "Nombre réel mal formé";
    case PatternRefusal::Unknown:
        return "Ni un motif, ni un nombre";
    }
    return {};
}

} // namespace views
