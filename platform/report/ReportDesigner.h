#pragma once

#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <functional>
#include <memory>

class Dialogs;
class QUndoStack;

// Designer visual dos modelos de relatório: a folha em escala com as margens,
// as faixas como tiras com nome na ordem em que saem, os itens como serão
// impressos; itens e faixas acrescentados, movidos e redimensionados com o
// mouse ou com as setas, painel de propriedades, árvore dos dados que a
// janela entrega (arrastar um campo para uma faixa cria o texto), desfazer e
// refazer, aba com o XML do modelo, "Visualizar" sem salvar e "Salvar" que
// confere o modelo antes de gravar (o arquivo anterior fica em .bak).
namespace report {

// Um item de uma faixa: (índice da faixa, índice do item na faixa).
struct ItemRef {
    int band = -1;
    int item = -1;
    bool operator==(const ItemRef&) const = default;
};

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Mensagens e perguntas passam por `dialogs` (os testes respondem por ela).
    explicit ReportDesigner(Dialogs& dialogs, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Abre o modelo `path` com o que a janela entrega (conjuntos com os campos e
    // as linhas para "Visualizar", variáveis). Arquivo ausente: um modelo novo
    // com a folha padrão (A4 retrato, margens de 10 mm, Arial 13 px). Um arquivo
    // que não é modelo nosso: mensagem e false.
    bool openTemplate(const QString& path, const ReportInput& input);

    const ReportTemplate& currentTemplate() const;
    QString templatePath() const;
    bool isModified() const;
    QUndoStack* undoStack() const;

    // Operações da tela, também usadas pelos testes.
    void setSelection(const QList<ItemRef>& items);
    QList<ItemRef> selection() const;
    void selectBand(int band);
    int selectedBand() const;
    void moveSelection(double dxMm, double dyMm);      // em milímetros, na grade de 1 mm
    void resizeSelection(double dwMm, double dhMm);
    // O que soltar da árvore de dados numa faixa faz: texto ligado ao campo
    // (faixas de dados e rodapés) ou o nome do campo como título (cabeçalhos).
    void dropData(int band, const QString& expression, const QString& title, QPointF posMm);
    void setBandHeight(int band, double heightMm);
    // Aba XML: troca o texto e aplica (false e mensagem se não é um modelo).
    void setXmlText(const QString& xml);
    bool applyXml();

    bool save();                      // confere e grava; false com a mensagem do problema
    void preview();                   // "Visualizar": renderiza o modelo como está, sem salvar

    // Quem abre a visualização (a janela do relatório); sem função, a
    // visualização padrão da camada de relatórios.
    void setPreviewHandler(std::function<void(const ReportTemplate&, const ReportInput&, const QString&)> h);

Q_SIGNALS:
    void saved(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

public:
    struct Impl;                      // estado interno (visto pelos itens gráficos)

private:
    std::unique_ptr<Impl> d;
};

// A faixa em português, como o designer a rotula ("Dados mestre", ...).
QString bandKindTitle(BandKind kind);

} // namespace report
