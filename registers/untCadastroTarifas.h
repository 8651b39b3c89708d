#pragma once

#include "registers/TarifaFaixas.h"
#include "registers/framework/RegisterWindow.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NumberEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTimeEdit;

// Cadastro de tarifas (TABELA_PRECO): quando a tarifa vale (dias da semana,
// janela do dia julgada na hora do pagamento ou da entrada), a tolerância e o
// valor máximo por dia; as faixas de preço (TABELA_PRECO_ITENS), editadas na
// memória e geradas em intervalos iguais; os tipos de veículo atendidos
// (TABELA_PRECO_VEICULO). Salvar grava a tarifa, as faixas e os tipos numa
// transação só: um erro em qualquer um desfaz tudo e o formulário fica.
class TfrmCadastroTarifas : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroTarifas(AppContext& ctx, int modulo, QWidget* parent = nullptr);
    ~TfrmCadastroTarifas() override;

    // Um tipo de veículo atendido pela tarifa (0 = tarifa ainda não gravada).
    struct TipoVeiculoTarifa {
        qint64 TABELA_PRECO_ID = 0;
        qint64 TIPO_VEICULO_ID = 0;
    };
    // Os tipos da tarifa mostrada, como serão gravados.
    std::vector<TipoVeiculoTarifa> memTipoVeiculo;
    // As faixas da tarifa mostrada, com as mudanças ainda não gravadas.
    tarifa::FaixasPreco qryFaixaPreco;

    // "TODOS": todos os tipos existentes agora; senão os da lista (ids e
    // descrições nas mesmas posições).
    void CaregaTipoVeiculo(const QString& pTipo, const QStringList& pListaID = {},
                           const QStringList& pListaDescricao = {});

    // Faixa que o painel está mudando (nenhuma: Gravar gera faixas).
    std::optional<int> faixaEditada() const { return m_faixaEditada; }

public Q_SLOTS:
    void BitBtn1Click();
    void btbtnIncluiFaixaClick();
    void btbtnAlteraFaixaClick();
    void btbtnExcluiFaixaClick();
    void btbtnGravaFaixaClick();
    void btbtnVoltarFaixaClick();
    void btbtnTipoVeiculoClick();

protected:
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    void buildExtras();
    void mostraFaixas();
    int faixaSelecionada() const;
    qint64 chaveTarifa() const;

    QLineEdit* edtDescricao;
    QLineEdit* edtTipoVeiculo;
    QPushButton* btbtnTipoVeiculo;
    QTimeEdit* edtHoraInicio;
    QTimeEdit* edtHoraFim;
    QListWidget* chcklstbxVigencia;
    QTableWidget* dbgrdFaixaPreco;
    QPushButton* btbtnIncluiFaixa;
    QPushButton* btbtnAlteraFaixa;
    QPushButton* btbtnExcluiFaixa;
    QGroupBox* pnlFaixaPreco;
    QLineEdit* edtDe;
    QLineEdit* edtAte;
    NumberEdit* edtValorFaixa;
    NumberEdit* edtIntevalo;
    QPushButton* btbtnGravaFaixa;
    QPushButton* btbtnVoltarFaixa;
    QPushButton* BitBtn1;
    std::optional<int> m_faixaEditada;
};
