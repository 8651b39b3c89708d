#pragma once

#include <QDateTime>
#include <QString>

// Textos do protocolo dos equipamentos: o evento de identificação que o
// leitor manda e as respostas do monitor (o quadro está em FrameCodec.h).

// Os caracteres "0" a "9" do texto, na ordem; o resto some.
QString SoNumeros(const QString& texto);

// Os n últimos caracteres; o texto inteiro quando é mais curto; vazio para n <= 0.
QString CopiaDireita(int n, const QString& texto);

// Campos do evento de identificação, lidos em posições fixas (contadas de 1).
// Um texto curto demais dá o campo cortado, ou vazio.
struct IdentificationEvent {
    QString marcador;       // 3 a 13: "+REON+000+0" num evento de identificação
    QString identificador;  // 15 a 34, sem os zeros à esquerda (TiraZerosEsq)
    QString dataHora;       // 36 a 54, "dd/mm/aaaa hh:mm:ss"
    QString canal;          // os dígitos entre os dois últimos caracteres

    bool isIdentification() const;
};

inline constexpr char16_t MarcadorIdentificacao[] = u"+REON+000+0";

IdentificationEvent LeEvento(const QString& payload);

// Data e hora do evento no formato brasileiro (dia/mês/ano com quatro dígitos,
// um branco, horas:minutos:segundos; dia, mês e hora aceitam um dígito), como
// relógio de parede. Texto que não é data e hora: ConversionError.
QDateTime DataHoraEvento(const QString& texto);

// Respostas do monitor.
//   liberação: "01+REON+00+1]7]Acesso liberado}" + segunda linha + "]"
//   recusa:    "01+REON+00+30]7]Acesso negado}" + motivo + "]"
QString RespostaLiberacao(const QString& segundaLinha);
QString RespostaRecusa(const QString& motivo);

// Os 15 primeiros caracteres do nome, prontos para a segunda linha do visor.
// "]", "}", "{" e caracteres de controle separam os campos do equipamento:
// viram um branco. Um caractere acima de U+00FF (que o quadro levaria só pelo
// byte baixo, às vezes um desses separadores) vira "?".
QString NomeVisor(const QString& nome);
