#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class AppContext;
class ImageSlider;
class QListWidget;
class QPushButton;

// "Visualizador de Fotos": as fotos que o monitor guardou para um evento de
// acesso, uma por vez. Quem abre cria, põe `pLog` e mostra modal (exec ou
// Dialogs::execModal); a abertura falha com a caixa padrão de erro quando a
// pasta das fotos não existe ou um arquivo não é imagem. Não grava nada.
class TfrmVisualizadorFotoCamera : public QDialog {
    Q_OBJECT
    // Para quem abre pelo nome da classe e só tem o QWidget.
    Q_PROPERTY(QString pLog MEMBER pLog)
public:
    explicit TfrmVisualizadorFotoCamera(AppContext& ctx, QWidget* parent = nullptr);

    // Chave do evento (LOG_EQUIPAMENTOS.ID_LOG = LOG_CAMERA.LOG_ID).
    QString pLog;

    // Carrega as fotos e só então abre modal; Rejected se a carga falhou.
    int exec() override;

    // Nomes dos arquivos do evento em `pasta`, na ordem dos nomes. Lança
    // std::runtime_error se a pasta não existe.
    static QStringList arquivosDoEvento(const QString& pasta, const QString& log);

    ImageSlider* slider() const { return dxImageSlider1; }

public Q_SLOTS:
    // Maximiza, lista e carrega as fotos. Falso depois da caixa de erro.
    bool FormShow();
    void BitBtn7Click();

private:
    void carregaFotos();

    AppContext& m_ctx;
    ImageSlider* dxImageSlider1;
    QListWidget* FileListBox1;
    QPushButton* BitBtn7;
};
