#pragma once

#include "platform/db/Db.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class Clock;
class Dialogs;

// Módulo de dados do programa principal: a conexão com o banco, o estado da
// sessão que as janelas leem e os métodos compartilhados. Uma instância pela
// vida do programa (acessível por Dados()).
class TDados : public QObject {
    Q_OBJECT
public:
    TDados(Dialogs& dialogs, Clock& clock, QObject* parent = nullptr);
    ~TDados() override;

    // --- estado da sessão (começa zerado) ---
    int pIDCaixa = 0;
    int pIDUsuarioCaixa = 0;
    int ModuloAtualAberto = 0;
    QString pCaixaAberto;
    QString pDataCaixaAberto;
    QString CaminhoRelatorio;
    QString pCodUsuario;
    QString pGrupoUsuario;
    QString pNomeUsuario;
    QString pGeraIdentificadorAutomatico;

    // --- conexão ---
    db::Db& Conexao() { return m_db; }
    bool conectado() const { return m_db.isOpen(); }
    // Caminho completo do banco da conexão atual (parâmetro Database).
    QString databasePath() const { return m_db.params().database; }

    // Pasta do programa (onde ficam Data.ini e Etiqueta.ini). Por padrão a
    // pasta do executável; os testes apontam para uma pasta própria.
    QString programDir() const;
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString dataIniPath() const;

    // Conecta pelo Data.ini (passos 1 a 4). Lança db::Error ou ConversionError.
    void Conectar();
    // Conecta direto com estes parâmetros (testes e ferramentas).
    void conectar(const db::ConnectionParams& params);
    // Conexão da partida: em falha mostra a mensagem e o diálogo de conexão e
    // segue em frente, conectado ou não.
    void DataModuleCreate();
    // "Ocorreu uma Falha na conexão..." e, se o servidor disse um motivo
    // conhecido, a explicação em português com o texto do servidor.
    static QString falhaConexaoTexto(const QString& motivoDoServidor);

    // Embaralhador do Data.ini (mesmas constantes do monitor).
    static QString Encrypt(const QString& S);
    static QString Decrypt(const QString& S);

    // --- métodos compartilhados, cada um na sua unidade ---
    bool AcessoUsuario(const QString& Modulo, const QString& Operacao);          // untAcesso.cpp
    QString BuscaUsuario(const QString& pIDUsuario);                             // untAcesso.cpp
    double CalculaEstacionamento(const QString& pTipoVeiculo, const QDateTime& pDataEntrada,
                                 const QDateTime& pDataSaida, QString& tabela);  // fee/
    // A única leitura do cálculo (parâmetro :TIPO), para a medida de desempenho.
    static const QString& SqlTarifas();                                           // fee/
    void GerarContaReceber(int pTipo, int pQtdMes);                              // untGerarContaReceber.cpp
    // A mesma geração, avisando o progresso: pessoas já gravadas e o total de
    // pessoas. O aviso que devolve falso interrompe antes da pessoa seguinte;
    // devolve falso quando foi interrompida. Cada pessoa é gravada inteira
    // (todos os serviços e meses numa transação) ou não é gravada.
    using ProgressoGeracao = std::function<bool(int feitas, int total)>;
    bool GerarContaReceber(int pTipo, int pQtdMes, const ProgressoGeracao& progresso);
    void CarregaCaixaAberto();                                                   // untCaixa.cpp
    bool ImpressoraCupom();                                                      // print/

    Dialogs& dialogs() const { return m_dialogs; }
    Clock& clock() const { return m_clock; }

Q_SIGNALS:
    void conexaoAlterada();

private:
    Dialogs& m_dialogs;
    Clock& m_clock;
    db::Db m_db;
    QString m_programDir;
};

// A instância única do programa (nula fora do programa principal).
TDados* Dados();
void setDados(TDados* dados);
