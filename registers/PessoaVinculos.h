#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

class AppContext;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

// Veículo ligado à pessoa (PESSOA_VEICULO); placa, marca e modelo só para ver.
struct PessoaVeiculo {
    qint64 idVeiculo = 0;
    QString placa;
    QString marca;
    QString modelo;

    bool operator==(const PessoaVeiculo&) const = default;
};

// Serviço assinado pela pessoa (PESSOA_SERVICO); a descrição só para ver.
struct PessoaServico {
    qint64 servicoId = 0;
    std::optional<qint64> pessoaId;          // vazio numa pessoa ainda não gravada
    QDate dataInicio;
    int usarValoresEspeciais = 0;
    double valor = 0;
    int bloquearAcesso = 0;
    std::optional<int> bloquearTolerancia;   // vazio grava 0
    int diaVencimento = 0;
    QString descricao;
    QTime intervaloInicio;
    QTime intervaloFim;

    bool operator==(const PessoaServico&) const = default;
};

// Grade sobre uma lista na memória: títulos, larguras e o texto de cada célula.
class VinculosModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int width = 0;   // 0: a que sobrar
    };
    using Cell = std::function<QVariant(int row, int column)>;

    VinculosModel(std::vector<Column> columns, std::function<int()> count, Cell cell, QObject* parent = nullptr);
    const std::vector<Column>& columns() const { return m_columns; }
    // A lista mudou: a grade relê tudo.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Column> m_columns;
    std::function<int()> m_count;
    Cell m_cell;
};

// Moldura comum dos diálogos dos veículos e dos serviços da pessoa: painel do
// responsável (nome; a chave fica em `responsavel()`), grade da cópia da lista,
// botões mais e menos, "Voltar" e o painel de inclusão escondido, com "OK" e
// "Fechar". Não há cancelar: quem abre copia a lista de volta como o diálogo
// a deixou, qualquer que seja o jeito de fechar.
//
// Ctrl+Delete na grade exclui a linha depois da pergunta "Confirma a
// exclusão?" (Não por padrão); o menos exclui sem perguntar; numa lista vazia
// nenhum dos dois faz nada.
class VinculosPessoaDialog : public QDialog {
    Q_OBJECT
public:
    void setResponsavel(const QString& nome, std::optional<qint64> chave);
    std::optional<qint64> responsavel() const { return m_responsavel; }

    QLabel* pnlResponsavel;
    QTableView* DBGrid1;
    QToolButton* spdbttnIncluir;
    QToolButton* spdbttnExcluir;
    QPushButton* btbtnSair;
    QGroupBox* pnlInclusao;
    QPushButton* btbtnInclusao;        // "OK"
    QPushButton* btbtnFechaInclusao;   // "Fechar"

public Q_SLOTS:
    void spdbttnExcluirClick();
    void btbtnSairClick();

protected:
    VinculosPessoaDialog(AppContext& ctx, const QString& objectName, const QString& caption,
                         const QString& okName, const QString& groupTitle, QWidget* parent);
    // A grade sobre a lista do diálogo (chamar uma vez, no construtor).
    void setModel(VinculosModel* model);
    VinculosModel* model() const { return m_model; }
    // Linha atual da grade, ou -1.
    int currentRow() const;
    void setCurrentRow(int row);
    // Tira a linha da lista do diálogo.
    virtual void removeRow(int row) = 0;
    virtual int rowCount() const = 0;

    AppContext& ctx() const { return m_ctx; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void excluiAtual();

    AppContext& m_ctx;
    VinculosModel* m_model = nullptr;
    std::optional<qint64> m_responsavel;
};
