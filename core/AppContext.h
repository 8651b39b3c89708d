#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class Dialogs;
class ReportPresenter;
class TDados;
class WindowOpener;
namespace db { class Db; }
namespace media { class PhotoCamera; }
namespace print { class PrintSink; }

// Inicia programas externos (monitor, atualizador) sem shell.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class QtProcessStarter : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// O que toda janela do programa principal recebe: o módulo de dados e as
// costuras que os testes substituem (diálogos, relógio, programas externos).
class AppContext {
public:
    AppContext(TDados& dados, Dialogs& dialogs, Clock& clock, ProcessStarter& processes)
        : m_dados(dados), m_dialogs(dialogs), m_clock(clock), m_processes(processes) {}

    TDados& dados() const { return m_dados; }
    db::Db& db() const;
    Dialogs& dialogs() const { return m_dialogs; }
    Clock& clock() const { return m_clock; }
    ProcessStarter& processes() const { return m_processes; }

    // Quem abre as janelas do menu pelo nome da classe (a janela principal,
    // depois de criada); nulo antes disso e nos testes sem janela principal.
    WindowOpener* windows() const { return m_windows; }
    void setWindows(WindowOpener* windows) { m_windows = windows; }

    // Para onde vão cupons e etiquetas (as portas em produção; um registro
    // nos testes).
    print::PrintSink* printSink() const { return m_printSink; }
    void setPrintSink(print::PrintSink* sink) { m_printSink = sink; }

    // Quem mostra os relatórios (visualização e designer); nulo nos testes
    // que não abrem relatórios.
    ReportPresenter* reports() const { return m_reports; }
    void setReports(ReportPresenter* reports) { m_reports = reports; }
    // A webcam da foto das pessoas: uma nova a cada janela que a usa (a do Qt
    // Multimedia, salvo outra fábrica; os testes põem uma câmera falsa).
    using PhotoCameraFactory = std::function<std::unique_ptr<media::PhotoCamera>()>;
    std::unique_ptr<media::PhotoCamera> createPhotoCamera() const;
    void setPhotoCameraFactory(PhotoCameraFactory factory) { m_photoCameras = std::move(factory); }

private:
    TDados& m_dados;
    Dialogs& m_dialogs;
    Clock& m_clock;
    ProcessStarter& m_processes;
    WindowOpener* m_windows = nullptr;
    print::PrintSink* m_printSink = nullptr;
    ReportPresenter* m_reports = nullptr;
    PhotoCameraFactory m_photoCameras;
};
