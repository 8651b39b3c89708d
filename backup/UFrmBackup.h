#pragma once

#include "backup/BackupConfig.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class Clock;
class Dialogs;
class PathEdit;
class RunReport;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QThread;
class QTimer;
namespace fbsvc {
struct ServiceLogin;
}

// A janela do gerenciador de backup: páginas "Backup", "Restaurar" e
// "Configurações". Backup e restauração rodam numa thread de trabalho; as
// linhas do servidor e o progresso chegam à janela pela fila de eventos, e os
// botões ficam desabilitados enquanto isso.
class TFrmBackup : public QWidget {
    Q_OBJECT
public:
    // Onde está o gerenciador de serviços e com que usuário entrar; o tempo
    // do disparo do modo automático depois de a janela abrir.
    struct Options {
        QString serviceHost = QStringLiteral("localhost");
        int servicePort = 0;
        QString serviceUser = QStringLiteral("sysdba");
        int timerIntervalMs = 1000;
    };

    TFrmBackup(const QString& programFolder, Clock& clock, Dialogs& dialogs, QWidget* parent = nullptr);
    TFrmBackup(const QString& programFolder, Clock& clock, Dialogs& dialogs, const Options& options,
               QWidget* parent = nullptr);
    ~TFrmBackup() override;

    QString configPath() const;
    BackupSettings settingsFromControls() const;
    void settingsToControls(const BackupSettings& settings);

    bool busy() const { return m_thread != nullptr; }
    // Código de saída do programa: 1 quando a execução sem operador (modo
    // automático) encontrou um erro ou um aviso, senão 0.
    int exitCode() const { return m_exitCode; }
    bool iniciou() const { return m_vIniciou; }

    // Pedido de término vindo de fora (SIGTERM): o disparo automático não
    // acontece mais e a janela fecha como em "Fechar Backup"; um trabalho em
    // andamento é cancelado antes (o servidor para sem deixar arquivo pela
    // metade). Sai com 1 quando o backup automático não chegou ao fim.
    void requestStop();

    // "Cancelar": o trabalho em andamento para assim que o servidor atende
    // (em geral em menos de um segundo). Sem trabalho, nada.
    void cancelRun();

    // Marca vIniciou e enche as duas barras (de min a max de uma vez).
    void IniciarProgresso(int minimo, int maximo);

Q_SIGNALS:
    // Fim de um backup ou de uma restauração (depois da caixa de erro, se houve).
    void runFinished(bool ok);

public Q_SLOTS:
    void btnBackupClick();
    void btnRestaurarClick();
    void btnFecharClick();
    void Timer2Timer();
    void FormKeyPress();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class PostedRunReport;

    void buildUi();
    QWidget* buildSettingsPage();
    void FormShow();
    void FormClose();
    void pageChanged(int index);
    void startRun(QPlainTextEdit* log, std::function<void(RunReport&)> job);
    void runEnded();
    void setBusy(bool on);
    void unattendedProblem(QPlainTextEdit* log, const QString& text);
    void stepProgress();
    // Progresso relatado pelo servidor (tabelas terminadas do total) na
    // barra da página cujo quadro é `log`.
    void showProgress(QPlainTextEdit* log, int done, int total);
    void placeDaysBox();
    fbsvc::ServiceLogin serviceLogin() const;

    QString m_programFolder;
    Clock& m_clock;
    Dialogs& m_dialogs;
    Options m_options;

    bool m_vIniciou = false;
    bool m_shown = false;
    bool m_closeAfterRun = false;
    bool m_stopRequested = false;
    QThread* m_thread = nullptr;
    QString m_runError;
    bool m_runCancelled = false;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    QPlainTextEdit* m_runLog = nullptr;
    int m_exitCode = 0;

    QTabWidget* m_pages = nullptr;
    QWidget* tsBackup = nullptr;
    QWidget* tsRestaurar = nullptr;
    QWidget* TabSheet1 = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnFechar = nullptr;
    QProgressBar* BarraProgresso = nullptr;
    QPlainTextEdit* mmAvisos = nullptr;
    QPushButton* btnRestaurar = nullptr;
    QPushButton* btnFechar1 = nullptr;
    QPushButton* btnCancelarBackup = nullptr;
    QPushButton* btnCancelarRestauracao = nullptr;
    QProgressBar* BarraProgresso2 = nullptr;
    QPlainTextEdit* mmAvisoRestaura = nullptr;
    PathEdit* txtCaminhoBanco = nullptr;
    PathEdit* txtCaminhoBackup = nullptr;
    QLineEdit* txtSenhaBanco = nullptr;
    QCheckBox* chckbxAutomatico = nullptr;
    QCheckBox* chckbxApagar = nullptr;
    QSpinBox* spnedtDia = nullptr;
    PathEdit* txtCaminhoXMLSaida = nullptr;
    PathEdit* txtSalvarXMLSaida = nullptr;
    PathEdit* txtCaminhoXMLEntrada = nullptr;
    PathEdit* txtSalvarXMLEntrada = nullptr;
    PathEdit* txtLocal[4] = {};
    PathEdit* txtSalvaArquivoComum = nullptr;
    QTimer* Timer2 = nullptr;
};
