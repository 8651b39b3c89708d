#pragma once

#include "common/Money.h"
#include "desk/CopiedRowsModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppContext;
class NumberEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// Uma venda da sessão de caixa, como a lista a mostra.
struct VendaRow {
    int idVenda = 0;
    QDateTime dataVenda;
    int produtoId = 0;
    QString descricao;
    Quantity quantidade;
    Money valorUnitario;
    QString obsVenda;
    QString nomeUsuario;

    // Valor unitário × quantidade, arredondado a centavos uma vez.
    Money pValorTotal() const;
};

class VendaModel : public CopiedRowsModel<VendaRow> {
public:
    enum Column { ColData, ColCodigo, ColDescricao, ColQuantidade, ColValorUnitario, ColValorTotal, ColObs,
                  ColUsuario, ColCount };

    explicit VendaModel(QObject* parent = nullptr);

protected:
    QVariant cell(const VendaRow& r, int rowNumber, int column, int role) const override;
};

// Um produto ativo que o balcão vende.
struct VendaProduto {
    int id = 0;
    QString descricao;
    Money valor;
};

// Página "Venda" do guichê (tbshtVenda): as vendas de produtos da sessão de
// caixa carregada e o painel de venda.
//
// Uma venda é uma transação só: a sessão é travada (e precisa estar aberta),
// então entram a venda, a saída do estoque e o crédito no caixa; o total é
// o valor unitário × quantidade arredondado a centavos uma vez, e é esse
// total que vai ao caixa, à lista e ao comprovante.
class VendaPage : public QWidget {
    Q_OBJECT
public:
    explicit VendaPage(AppContext& ctx, QWidget* parent = nullptr);

    VendaModel* vendaModel() const { return m_model; }
    const QList<VendaProduto>& produtos() const { return m_produtos; }
    // O total mostrado no painel.
    Money valorTotal() const { return m_total; }

    static QString confirmaVendaText();
    static QString imprimirComprovanteText();

public Q_SLOTS:
    void CarregaVenda();                  // o bloco "Venda" do guichê e depois de uma venda
    void btbtnVendaClick();               // "Efeturar Venda"
    void btbtnGravaVendaClick();          // "Gravar"
    void btbtnvoltaVendaClick();          // "Voltar"
    void qryProdutoAfterScroll();         // o produto escolhido mudou
    void crrncedtQtdVendaPropertiesChange();

private:
    void carregar();
    void abrir();
    void gravar();
    void guarded(const std::function<void()>& f);
    Quantity quantidade() const;

    AppContext& m_ctx;
    VendaModel* m_model = nullptr;
    QList<VendaProduto> m_produtos;
    Money m_total;

    QPushButton* btbtnVenda = nullptr;
    QTableView* dbgrdVenda = nullptr;
    QGroupBox* pnlVenda = nullptr;
    QComboBox* cmbbxProduto = nullptr;
    NumberEdit* crrncedtValorUnitario = nullptr;
    NumberEdit* crrncedtQtdVenda = nullptr;
    NumberEdit* crrcedtValorTotal = nullptr;
    QLineEdit* edtObsVenda = nullptr;
    QPushButton* btbtnGravaVenda = nullptr;
    QPushButton* btbtnvoltaVenda = nullptr;
};
