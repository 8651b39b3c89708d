#pragma once

#include "core/SearchSpec.h"
#include "platform/db/Db.h"
#include "platform/report/ReportData.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppContext;
class DialogSearchPicker;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SearchPicker;

// Caixa de data do período: mostra o dia, guarda também a hora do dia (a do
// início ou do fim do período), que um dia digitado conserva.
class ReportDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit ReportDateEdit(QWidget* parent = nullptr);
    QDateTime value() const { return QDateTime(date(), m_time); }
    void setValue(const QDateTime& value);

private:
    QTime m_time;
};

// Filtro opcional: a caixa mostra o nome do registro escolhido e a chave fica
// guardada à parte (vazia enquanto nada foi escolhido). O primeiro botão abre
// a pesquisa rápida; o segundo limpa chave e texto. A caixa aceita digitação,
// que não muda a chave.
class FilterBox : public QGroupBox {
    Q_OBJECT
public:
    FilterBox(const QString& title, const QString& editName, SearchSpec (*spec)(), QWidget* parent = nullptr);

    QLineEdit* edit = nullptr;
    QToolButton* btnPesquisa = nullptr;
    QToolButton* btnLimpa = nullptr;

    QString key() const { return m_key; }
    QString text() const;
    void setChoice(const QString& key, const QString& text);
    void clear();
    SearchSpec spec() const { return m_spec(); }

    // Parâmetro do filtro: com texto na caixa, a chave (vazia se o texto foi
    // só digitado); caixa vazia, "0" (todos os registros).
    QString paramValue() const;

Q_SIGNALS:
    void searchRequested(FilterBox* box);

private:
    QString m_key;
    SearchSpec (*m_spec)();
};

// O que é comum às janelas de relatório: período "Período Desejado", botões
// "Pré-Visualizar" (btbtnImprimir) e "Sair" (BitBtn7), o menu dos botões com
// "Editar Relatório", os filtros opcionais com a pesquisa rápida, o número do
// módulo (o do menu que abriu a janela), Enter como Tab.
//
// Pré-Visualizar: consulta() -> leitura (um conjunto com cada nome de
// datasetNames(), campos tipados) -> variaveis() -> ctx.reports()->preview.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ~ReportWindow() override;

    int modulo() const { return m_modulo; }
    // Pesquisa usada pelos filtros (padrão: a pesquisa rápida).
    void setSearchPicker(SearchPicker* picker);

    QGroupBox* grpbxPeriodo = nullptr;
    ReportDateEdit* dtedtDataIni = nullptr;
    ReportDateEdit* dtedtDataFim = nullptr;
    QPushButton* btbtnImprimir = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* EditarRelatrio1 = nullptr;

    // Modelo da janela na pasta dos relatórios ("RelTicketVendido.fr3").
    virtual QString templateName() const = 0;
    virtual QStringList datasetNames() const = 0;

    void FormShow();
    virtual void btbtnImprimirClick();
    void EditarRelatrio1Click();
    void BitBtn7Click();

    // Texto de uma data do período para as variáveis (formato da estação).
    static QString dataTexto(const QDateTime& value);

    struct Consulta {
        QString sql;      // "select * from PROC(:A, :B)"
        QString ordem;    // "ORDER BY DATA" ou vazio
        db::Binds binds;
        QVariant bind(const QString& name) const;
    };
    // A última leitura feita pela janela (o comando como foi ao banco).
    const std::optional<Consulta>& ultimaConsulta() const { return m_ultima; }

protected:

    ReportWindow(AppContext& ctx, const QString& objectName, const QString& caption, const QSize& size,
                 int moduloPadrao, QWidget* parent = nullptr);

    AppContext& ctx() const { return m_ctx; }
    // Onde cada janela põe os seus controles (acima dos botões).
    QVBoxLayout* corpo() const { return m_corpo; }
    FilterBox* addFilter(const QString& title, const QString& editName, SearchSpec (*spec)(), QWidget* parent);
    void addButton(QPushButton* button);   // na barra de botões, com o menu "Editar Relatório"

    // A leitura do relatório; nada = parou (a mensagem já foi mostrada).
    // `desenho`: para o designer (só os campos; sem validação de filtros).
    virtual std::optional<Consulta> consulta(bool desenho) = 0;
    virtual void variaveis(report::ReportInput& input) const = 0;

    // Roda a consulta (sem linhas para o designer) num conjunto de dados. Uma
    // leitura longa mostra a janela de espera com "Cancelar": cancelada, nada.
    std::optional<report::Dataset> executa(const Consulta& c, bool semLinhas);
    // Conjuntos (um por nome, todos sobre os mesmos dados) e variáveis.
    report::ReportInput entrada(const report::Dataset& dados) const;
    // Entrega à visualização.
    void visualiza(const report::Dataset& dados);

    void guarded(const std::function<void()>& f);
    void showEvent(QShowEvent* event) override;

private:
    void pesquisaFiltro(FilterBox* box);

    AppContext& m_ctx;
    int m_modulo;
    bool m_mostrada = false;
    std::optional<Consulta> m_ultima;
    QVBoxLayout* m_corpo = nullptr;
    QWidget* m_botoes = nullptr;
    std::unique_ptr<DialogSearchPicker> m_defaultPicker;
    SearchPicker* m_picker = nullptr;
};
