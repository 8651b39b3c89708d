#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/print/EtiquetaIni.h"

class AppContext;
class EtiquetaLayoutEditor;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;

// "Configurações do Sistema": a linha única de CONFIGURACAO (vale para todas
// as estações e para o monitor), a webcam desta instalação no Data.ini e as
// impressoras desta estação no Etiqueta.ini. Janela filha do MDI (módulo 21).
//
// "Salvar" só diz que gravou quando a linha foi atualizada e os dois arquivos
// foram de fato escritos; senão diz o que faltou.
class TfrmConfiguracoes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModulo = 21;

    // De onde vêm as listas da máquina e a escolha de pasta (trocáveis nos testes).
    struct Devices {
        std::function<QStringList()> cameras;   // nomes das webcams, na ordem do sistema
        std::function<QStringList()> ports;     // portas das impressoras, na ordem da lista
        std::function<QString(const QString& start)> pickFolder;   // vazio = cancelado
    };
    static Devices systemDevices();

    explicit TfrmConfiguracoes(AppContext& ctx, QWidget* parent = nullptr);
    TfrmConfiguracoes(AppContext& ctx, Devices devices, QWidget* parent = nullptr);
    ~TfrmConfiguracoes() override;

    int modulo() const { return m_modulo; }
    QString pIDRegistro() const { return m_pIDRegistro; }
    QString etiquetaIniPath() const;

    // Textos das falhas ao salvar.
    static QString semRegistroText();
    static QString arquivoNaoGravadoText(const QString& arquivo);

public Q_SLOTS:
    void CarregaDados();
    void BitBtn1Click();                  // "Salvar"
    void cbModeloChange(int index);       // o usuário trocou o modelo da impressora de etiquetas
    void BitBtn7Click();                  // "Sair"
    void BitBtn2Click();                  // pasta das fotos das câmeras
    void btbtnCaminhoRelatorioClick();    // pasta dos relatórios

protected:
    void showEvent(QShowEvent* event) override;

private:
    // As chaves da impressora de etiquetas como estão nas caixas (gravadas
    // ou não): o "Salvar" e a etiqueta de teste usam a mesma leitura.
    EtiquetaIni::Label labelKeys() const;
    void FormCreate();
    void FormShow();
    void salvar();
    void escolherPasta(QLineEdit* box);
    void guarded(const std::function<void()>& f);

    AppContext& m_ctx;
    Devices m_devices;
    int m_modulo = kModulo;
    QString m_pIDRegistro;

    QTabWidget* pgcntrlConfiguracao;
    // Interface
    QComboBox* cmbbxCameraPessoa;
    RadioGroup* rdgrpValidacaoDocumento;
    QCheckBox* chckbxGeraIdentifcador;
    NumberEdit* edtTolerancia;
    QLineEdit* edtCaminhoFotoCamera;
    QPushButton* BitBtn2;
    // Impressora
    QLineEdit* edtCaminhoRelatorio;
    QPushButton* btbtnCaminhoRelatorio;
    QComboBox* cmbbxImpressoraCupom;
    QComboBox* cmbbxModeloCupom;
    QLineEdit* edtAvancoCupom;
    // Etiqueta
    QComboBox* cbPorta;
    QComboBox* cbModelo;
    QLineEdit* eTemperatura;
    QComboBox* cbDPI;
    QLineEdit* eMargemEsquerda;
    QLineEdit* eVelocidade;
    QLineEdit* eAvanco;
    QComboBox* cbBackFeed;
    QComboBox* cbxPagCodigo;
    QComboBox* cbOrigem;
    QCheckBox* ckMemoria;
    QLineEdit* edtMensagem1;
    QLineEdit* edtMensagem2;
    QLineEdit* eCopias;
    QPushButton* bEtqSimples;
    EtiquetaLayoutEditor* gbImpressao;
    QPushButton* btbtnGravaEtiqueta;
    // Multa e Juros
    NumberEdit* edtMulta;
    NumberEdit* edtJurosDia;
    // rodapé
    QPushButton* BitBtn1;
    QPushButton* BitBtn7;
};
