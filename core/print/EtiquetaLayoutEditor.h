#pragma once

#include "platform/print/LabelTypes.h"

#include <QGroupBox>
#include <QString>

#include <functional>

class AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace print { class PrintSink; }

// Editor do desenho da etiqueta do ticket ("Configuração da Etiqueta", a
// página "Etiqueta" das configurações): um clique num campo da prévia carrega
// a seção dele do Etiqueta.ini nas caixas; "Gravar" grava as oito chaves da
// seção. "Gravar" só fica habilitado depois de carregar uma seção.
//
// Também imprime a etiqueta de teste: configuração da impressora como a
// janela que o hospeda a mostra agora (gravada ou não) e o desenho gravado.
// Sem saída de impressão (sink nulo) o editor funciona igual e não imprime.
class EtiquetaLayoutEditor : public QGroupBox {
    Q_OBJECT
public:
    using PrinterSettingsSource = std::function<print::LabelSettings()>;
    // Escolha do arquivo do logotipo: caminho escolhido ou vazio.
    using PictureDialog = std::function<QString(QWidget* parent, const QString& filter)>;

    EtiquetaLayoutEditor(AppContext& ctx, print::PrintSink* sink, QWidget* parent = nullptr);
    ~EtiquetaLayoutEditor() override;

    // Sem fonte própria, a configuração gravada em [CONFIGURACAO], com 1 cópia.
    void setPrinterSettings(PrinterSettingsSource source) { m_printerSettings = std::move(source); }
    void setPictureDialog(PictureDialog dialog) { m_pictureDialog = std::move(dialog); }
    // Filtro do diálogo do logotipo: PCX e BMP monocromático.
    static QString pictureFilter();

    // A seção em edição ("" antes da primeira).
    QString pTipoEtiqueta() const { return m_pTipoEtiqueta; }

    // Gravar = false: carrega a seção pCampo nas caixas; true: grava as
    // caixas na seção. Uma gravação que falha é avisada e "Gravar" continua
    // habilitado; false é devolvido.
    bool CarregaCampoEtiqueta(const QString& pCampo, bool Gravar);

    // Imprime uma etiqueta com estes textos. Porta vazia: nada, sem aviso.
    // Sem saída de impressão: nada, sem aviso, false.
    // Falha (desenho inválido, sem modelo, porta): a caixa de erro, false.
    // Depois de imprimir o editor mostra a última seção usada ("placa").
    bool ImprimeEtiqueta(const print::TicketLabel& ticket);

public Q_SLOTS:
    void lblNomeEmpresaClick();
    void lblEnderecoClick();
    void lblCidadeClick();
    void lblTelefoneClick();
    void lblMensagem1Click();
    void lblMensagem2Click();
    void lblCodigoBarraClick();
    void lblIdentificadorClick();
    void lblTicketClick();
    void lblDataEntradaClick();
    void lblHoraEntradaClick();
    void lblPlacaVeiculoClick();
    void Panel3Click();
    void btbtnGravaEtiquetaClick();
    void btbtnLogoEtiquetaClick();
    // "Imprimir" de "Teste de Impressão": a etiqueta de teste com a hora de agora.
    void bEtqSimplesClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_ctx;
    print::PrintSink* m_sink;
    PrinterSettingsSource m_printerSettings;
    PictureDialog m_pictureDialog;
    QString m_pTipoEtiqueta;

    QLabel* lbllogoetiqueta;
    QLineEdit* edtLogoEtiqueta;
    QPushButton* btbtnLogoEtiqueta;
    QComboBox* cmbbxFonte;
    QCheckBox* chckbxReverso;
    QLabel* Label10;
    QLabel* Label11;
    QLineEdit* edtHorizontal;
    QLineEdit* edtVertical;
    QLineEdit* edtMultiplicadorH;
    QLineEdit* edtMultiplicadorV;
    QLabel* lblAlturaBarra;
    QLineEdit* edtAlturaBarra;
    QPushButton* btbtnGravaEtiqueta;
};
