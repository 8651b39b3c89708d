#pragma once

#include "platform/print/LabelTypes.h"
#include "platform/print/ReceiptPrinter.h"

#include <QString>

#include <optional>
#include <span>

class TDados;

// Etiqueta.ini desta estação (pasta do programa): impressora de cupom em
// [IMPRESSORA], impressora de etiquetas e as duas mensagens do ticket em
// [CONFIGURACAO], e o desenho da etiqueta, uma seção por campo.
//
// Os textos são lidos e gravados como estão no arquivo (a tela de
// configurações guarda as caixas como digitadas); a conversão para as
// configurações da camada de impressão aplica os padrões de cada chave.
// Cada leitura vai ao arquivo: toda impressão lê o Etiqueta.ini de novo.
class EtiquetaIni {
public:
    explicit EtiquetaIni(QString path);
    // <pasta do programa>/Etiqueta.ini
    static EtiquetaIni of(const TDados& dados);

    const QString& path() const { return m_path; }
    // Motivo da última gravação que falhou.
    QString errorString() const { return m_error; }

    // [IMPRESSORA]
    struct Receipt {
        QString imp_cupom;          // porta; vazio = sem impressora de cupom
        QString imp_modelo_cupom;   // índice do modelo (0 a 12)
        QString avanco_cupom;       // linhas entre cupons
    };
    Receipt receipt() const;
    // imp_cupom, avanco_cupom, imp_modelo_cupom, numa troca só do arquivo.
    bool writeReceipt(const Receipt& keys);

    // [CONFIGURACAO]
    struct Label {
        QString porta;              // vazio = sem impressora de etiquetas
        QString modelo;
        QString temperatura;
        QString velocidade;
        QString dpi;
        QString backfeed;
        QString origem;
        QString paginacodigo;
        QString margem;
        QString avanco;
        QString memoria;            // "S" limpa a memória
        QString mensagem1;
        QString mensagem2;
    };
    Label label() const;
    // Na ordem da tela de configurações, numa troca só do arquivo.
    bool writeLabel(const Label& keys);

    // Seções do desenho: as oito chaves como estão (chave ausente = vazio).
    print::LabelSection section(print::LabelField field) const;
    print::LabelLayout layout() const;
    // fonte, reverso, horizontal, vertical, multiplicadorH, multiplicadorV,
    // alturabarra, imagem, nesta ordem, numa troca só do arquivo.
    bool writeSection(print::LabelField field, const print::LabelSection& section);

    // A impressora de cupom como o módulo de dados a configura: modelo 0
    // quando o texto não é inteiro; avanco_cupom vazio deixa `linhasAtuais`,
    // não inteiro dá 2; corte de papel sempre ligado.
    static print::ReceiptPrinterSettings toReceiptSettings(const Receipt& keys, int linhasAtuais = 2);
    // A impressora de etiquetas como a ativação a configura: índices que não
    // são inteiros (ou fora da lista) dão 0, temperatura 10, velocidade -1,
    // margem e avanço 0, cópias 1 (`copias` é o texto da caixa "Nº Copias").
    static print::LabelSettings toLabelSettings(const Label& keys,
                                                const QString& copias = QStringLiteral("1"));
    print::LabelSettings labelSettings() const { return toLabelSettings(label()); }

    // Desenho padrão da etiqueta na linguagem do modelo: uma linha por campo
    // de texto, o código de barras entre os dados da empresa e os do ticket,
    // sem logotipo, cabendo em 60 × 48 mm. No PPLA a posição vertical conta de
    // baixo para cima; o ZPL II usa a fonte escalável "0"; PPLB e EPL2 o
    // mesmo desenho. Sem modelo: o do PPLA (o modelo que a tela sugere).
    // Os arquivos ficam em core/print/etiqueta (a instalação copia o do PPLA).
    static print::LabelLayout defaultLayout(print::LabelModel model);
    // Deixa o arquivo com um desenho que imprime no modelo: as seções que não
    // têm chave nenhuma recebem as do padrão; um desenho que ainda é, inteiro,
    // o padrão de outra linguagem passa ao padrão do modelo. Seções ajustadas
    // por alguém ficam como estão. false quando a gravação falhou.
    bool ensureLayoutFor(print::LabelModel model);

private:
    template <class S>
    struct Key {
        QStringView name;
        QString S::*field;
    };
    static const Key<Receipt> kReceiptKeys[3];
    static const Key<Label> kLabelKeys[13];
    static const Key<print::LabelSection> kSectionKeys[8];

    template <class S>
    S readKeys(const QString& section, std::span<const Key<S>> keys) const;
    template <class S>
    bool writeKeys(const QString& section, std::span<const Key<S>> keys, const S& values);

    QString m_path;
    QString m_error;
};

// O campo da etiqueta pelo nome da sua seção ("placa"); nada para outro nome.
std::optional<print::LabelField> labelFieldNamed(const QString& section);
