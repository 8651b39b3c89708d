#pragma once

#include "registers/PessoaVinculos.h"
#include "registers/framework/RegisterWindow.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

class DateBox;
class QLabel;
class QLineEdit;
class QFrame;
namespace media { class PhotoCamera; }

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
    // "Veículos" e "Serviços": os diálogos sobre cópias das listas.
    QPushButton* btbtnVeiculo = nullptr;
    QPushButton* btbtnservico = nullptr;

    // Foto: a moldura com a imagem e a vista da webcam, uma sobre a outra.
    QFrame* pnlFoto = nullptr;
    QLabel* imgFotoPessoa = nullptr;
    QWidget* dxCameraPessoa = nullptr;
    QPushButton* btbtnCapturaPessoa = nullptr;   // "Iniciar Captura" / "Salvar Foto"
    QPushButton* BitBtn3 = nullptr;              // "Remover"
    // Os bytes que Salvar grava em FOTO_PESSOA (o JPEG; vazio = NULL): os lidos,
    // intactos, até uma captura ou "Remover".
    const std::optional<QByteArray>& fotoPessoa() const { return m_foto; }
    media::PhotoCamera& camera() const { return *m_camera; }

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
    void btbtnVeiculoClick();
    void btbtnservicoClick();
    void btbtnCapturaPessoaClick();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void loadExtras(const db::Row& row) override;
    void clearExtras() override;
    bool prepareSave() override;
    void writeChildren(db::Transaction& tx, qint64 key, bool inserted) override;

private:
    void leValidacaoDoc();
    void montaVinculos();
    void montaFoto();
    void escolheCamera();
    void limpaFoto();
    void carregaFoto(const db::Row& row);
    void mostraFoto(const std::optional<QByteArray>& jpeg);
    void capturaParada();

    std::unique_ptr<media::PhotoCamera> m_camera;
    std::optional<QByteArray> m_foto;   // os bytes de FOTO_PESSOA; vazio = NULL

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
