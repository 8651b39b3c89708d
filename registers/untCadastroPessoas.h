#pragma once

#include "registers/framework/RegisterWindow.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

class DateBox;
class QLabel;
class QLineEdit;

// Veículo ligado à pessoa (PESSOA_VEICULO); placa, marca e modelo só para ver.
struct PessoaVeiculo {
    qint64 idVeiculo = 0;
    QString placa;
    QString marca;
    QString modelo;
};

// Serviço assinado pela pessoa (PESSOA_SERVICO); a descrição só para ver.
struct PessoaServico {
    qint64 servicoId = 0;
    QDate dataInicio;
    int usarValoresEspeciais = 0;
    double valor = 0;
    int bloquearAcesso = 0;
    std::optional<int> bloquearTolerancia;   // vazio grava 0
    int diaVencimento = 0;
    QString descricao;
    QTime intervaloInicio;
    QTime intervaloFim;
};

// Cadastro de pessoas (PESSOA), com os seus veículos e serviços mantidos em
// listas na memória e regravados na mesma transação que a pessoa.
class TfrmCadastroPessoas : public RegisterWindow {
    Q_OBJECT
public:
    static const reg::RegisterSpec& registerSpec();
    TfrmCadastroPessoas(AppContext& ctx, int modulo, QWidget* parent = nullptr);
    ~TfrmCadastroPessoas() override;

    // O crachá na forma gravada e procurada pela catraca: só dígitos, sem
    // zeros à esquerda ("0000" vira "0"). Vazio quando não é um número.
    static std::optional<QString> NormalizaCracha(const QString& texto);
    // Documentos obrigatórios pelo valor de CONFIGURACAO.VALIDACAO_DOC.
    static bool exigeRG(const QVariant& validacaoDoc);
    static bool exigeCPF(const QVariant& validacaoDoc);

    bool rgObrigatorio() const { return m_rgObrigatorio; }
    bool cpfObrigatorio() const { return m_cpfObrigatorio; }

    std::vector<PessoaVeiculo> memVeiculo;
    std::vector<PessoaServico> memServico;

    QPushButton* btbtnContas = nullptr;
    // Datas (a validade com hora); vazia grava NULL.
    DateBox* dtedtDataCadastro = nullptr;    // só para ver
    DateBox* dtedtValidadeInicio = nullptr;
    DateBox* dtedtValidadeFim = nullptr;
    DateBox* dtedtDataExpedicao = nullptr;

    // Saída da caixa do crachá: normaliza e confere a unicidade. Falso = recusou.
    bool edtCracha1Exit();

public Q_SLOTS:
    void btbtnContasClick();

protected:
    void showEvent(QShowEvent* event) override;
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    bool prepareSave() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    void leValidacaoDoc();
    QLabel* labelOf(QStringView editorName) const;

    QLineEdit* edtNome;
    QLineEdit* edtCracha1;
    QLineEdit* edtCPF;
    QLineEdit* edtRG;
    bool m_rgObrigatorio = false;
    bool m_cpfObrigatorio = false;
    bool m_docLido = false;
    QWidget* m_documentos = nullptr;   // página "Documentos"
};
