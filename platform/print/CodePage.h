#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace print {

// Páginas de código de 8 bits que as impressoras entendem e o Qt 6.4 não
// codifica. Cada uma é uma tabela própria de 128 posições (0x80 a 0xFF); a
// metade de baixo é o ASCII.
enum class CodePage { Cp437, Cp850, Cp852, Cp860, Cp1250, Cp1252 };

// Texto de dados pronto para ir à impressora: forma composta (NFC), sem
// caracteres de controle (C0, DEL e C1, inclusive tabulação e quebras de linha).
QString printableText(QStringView text);

// Codifica na página dada; o que ela não tem sai como "?" (um por caractere,
// também fora do plano básico). Controles devem ter sido tirados antes.
QByteArray encodeText(QStringView text, CodePage page);

// Caractere Unicode da posição 0x80..0xFF da página; 0 onde a página não
// define nada (algumas posições de 1250 e 1252).
char16_t codePageChar(CodePage page, unsigned char byte);

} // namespace print
