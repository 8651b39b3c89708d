#pragma once

#include "platform/print/MonoBitmap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

namespace print {

// Índices gravados em Etiqueta.ini, na ordem das listas da tela de configurações.
enum class LabelModel { etqNenhum = 0, etqPpla, etqPplb, etqZPLII, etqEpl2 };
enum class LabelDpi { dpi203 = 0, dpi300, dpi600 };
enum class LabelBackFeed { bfNone = 0, bfOn, bfOff };
enum class LabelOrigin { ogNone = 0, ogTop, ogBottom };
enum class LabelCodePage { pceNone = 0, pce437, pce850, pce852, pce860, pce1250, pce1252 };

// Configuração da impressora de etiquetas. Quem lê Etiqueta.ini, seção
// [CONFIGURACAO], preenche assim (texto que não é inteiro leva o valor entre
// parênteses):
//   porta        <- porta (texto; vazio = estação sem impressora de etiquetas)
//   modelo       <- modelo (índice; 0)
//   temperatura  <- temperatura (10)
//   velocidade   <- velocidade (-1 = velocidade da própria impressora)
//   dpi          <- dpi (índice; 0)
//   backfeed     <- backfeed (índice; 0)
//   origem       <- origem (índice; 0)
//   paginacodigo <- paginacodigo (índice; 0)
//   margem       <- margem (milímetros; 0)
//   avanco       <- avanco (avanço depois da impressão, milímetros; 0)
//   memoria      <- memoria = "S"
//   copias       <- caixa "Nº Copias" da tela (não gravada; 1)
// mensagem1 e mensagem2 da mesma seção não entram aqui: quem imprime as põe
// no TicketLabel. Cópias abaixo de 1 saem 1; avanço negativo sai 0.
struct LabelSettings {
    QString porta;
    LabelModel modelo = LabelModel::etqNenhum;
    int temperatura = 10;
    int velocidade = -1;
    LabelDpi dpi = LabelDpi::dpi203;
    LabelBackFeed backfeed = LabelBackFeed::bfNone;
    LabelOrigin origem = LabelOrigin::ogNone;
    LabelCodePage paginacodigo = LabelCodePage::pceNone;
    int margem = 0;
    int avanco = 0;
    bool memoria = false;
    int copias = 1;
};

int dpiValue(LabelDpi dpi); // 203, 300 ou 600
// Milímetros em pontos: qRound(mm × dpi / 25,4).
int mmToDots(int mm, LabelDpi dpi);

// Os treze campos do leiaute, cada um numa seção de Etiqueta.ini com o mesmo nome.
enum class LabelField {
    nomeempresa,
    endereco,
    cidade,
    telefone,
    mensagem1,
    mensagem2,
    codigobarra,
    identificador,
    ticket,
    dataentrada,
    horaentrada,
    placa,
    logomarca,
};
constexpr int kLabelFieldCount = 13;
QString labelSectionName(LabelField field);

// Uma seção do leiaute, com as oito chaves como estão no arquivo (chave
// ausente = texto vazio). Os números só são convertidos na hora de imprimir,
// e um valor inválido é informado com a seção e a chave.
//   campo de texto: fonte = índice na lista de fontes; reverso "S"; horizontal
//     e vertical = posição (mm); multiplicadorH e multiplicadorV = tamanho.
//   codigobarra: horizontal = largura da barra fina (pontos), vertical =
//     largura da barra larga (pontos), multiplicadorH = posição vertical (mm),
//     multiplicadorV = posição horizontal (mm), alturabarra = altura (mm).
//   logomarca: imagem = caminho do arquivo PCX ou BMP; horizontal e vertical =
//     posição (mm).
struct LabelSection {
    QString fonte;
    QString reverso;
    QString horizontal;
    QString vertical;
    QString multiplicadorH;
    QString multiplicadorV;
    QString alturabarra;
    QString imagem;
};

struct LabelLayout {
    std::array<LabelSection, kLabelFieldCount> sections;

    LabelSection& operator[](LabelField f) { return sections[size_t(f)]; }
    const LabelSection& operator[](LabelField f) const { return sections[size_t(f)]; }
};

// A lista de fontes da tela (26 itens; sem "C", "0" no índice 0 e no 17).
const QStringList& labelFonts();

// Os textos do ticket, já prontos para imprimir.
struct TicketLabel {
    QString nomeEmpresa;
    QString endereco;
    QString cidade;
    QString telefone;
    QString mensagem1;
    QString mensagem2;
    QString codigoBarra;
    QString identificador;
    QString ticket;
    QString dataEntrada;
    QString horaEntrada;
    QString placa;

    // A etiqueta de teste da tela de configurações, com a data e a hora dadas.
    static TicketLabel teste(const QDateTime& agora);
};

// Elementos de uma etiqueta já convertidos; posições em milímetros.
struct LabelText {
    QString section;  // para a mensagem de configuração inválida
    int x = 0;
    int y = 0;
    QString font;
    int multH = 1;
    int multV = 1;
    bool reverse = false;
    QString text;
};

struct LabelBarcode { // CODE128, sem o texto legível
    QString section;
    int x = 0;
    int y = 0;
    int narrow = 1;   // pontos
    int wide = 2;     // pontos
    int height = 10;  // milímetros
    QString data;
};

struct LabelImage {
    QString name;     // nome com que a imagem é guardada na impressora
    int x = 0;
    int y = 0;
    MonoBitmap bitmap;
};

using LabelItem = std::variant<LabelText, LabelBarcode, LabelImage>;

struct LabelJob {
    LabelSettings settings;
    QList<LabelItem> items; // na ordem de impressão
};

// PrintError "Configuração da etiqueta inválida: seção <seção>, chave <chave>.
// Corrija o desenho da etiqueta em Configurações do Sistema, página "Etiqueta"."
[[noreturn]] void throwInvalidLabelConfig(const QString& section, const QString& key);

} // namespace print
