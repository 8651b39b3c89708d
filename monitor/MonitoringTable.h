#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

// Um equipamento ativo, como a leitura de EQUIPAMENTO o trouxe.
struct Equipment {
    int id = 0;                            // ID_EQUIPAMENTO
    QString name;                          // NOME_EQUIPAMENTO
    QString ip;                            // NR_IP, o texto como está gravado
    int port = 0;                          // NR_PORTA lido como inteiro
    int entSai = 0;                        // ENT_SAI: 0 entrada, outro valor saída
    std::optional<int> tipoVeiculoId;      // TIPO_VEICULO_ID
    std::optional<int> canalVisitante;     // CANAL_VISITANTE
    std::optional<int> canalFixo;          // CANAL_FIXO

    bool isExit() const { return entSai != 0; }
};

// Uma linha da tabela de monitoramento: um endereço de equipamento.
struct MonitoringRow {
    Equipment equipment;       // IP, NOME_EQUIPAMENTO, ID_EQUIPAMENTO, ENT_SAI, ...
    QString ativo;             // ATIVO: "Sim" com a conexão no ar, senão "Nao"
    QString recebeu;           // RECEBEU: o último texto recebido
    QString enviou;            // ENVIOU: a última resposta mandada
    QString crachaRecusado;    // CRACHA_RECUSADO: identificador da última recusa
};

// A tabela de monitoramento (Tabela), em memória, com uma linha por endereço;
// as linhas se acham pelo texto exato do IP. É o modelo da grade: colunas IP,
// Equipamento, ATIVO, RECEBEU, ENVIOU, Ticket Recusado. Os textos são cortados
// à largura de cada campo (IP 30, nome 100, ATIVO 3, RECEBEU 100, ENVIOU 100,
// recusado 50).
class MonitoringTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColIp, ColEquipamento, ColAtivo, ColRecebeu, ColEnviou, ColRecusado, ColumnCount };

    explicit MonitoringTable(QObject* parent = nullptr);

    const QList<MonitoringRow>& rows() const { return m_rows; }
    std::optional<MonitoringRow> find(const QString& ip) const;

    // Acha a linha do IP (ou acrescenta uma) e grava os dados do equipamento
    // com ATIVO "Nao"; RECEBEU, ENVIOU e o recusado ficam como estavam.
    void upsert(const Equipment& equipment);
    // Sem linha para o IP, nada muda (false).
    bool setAtivo(const QString& ip, bool conectado);
    bool setRecebeu(const QString& ip, const QString& texto);
    bool setEnviou(const QString& ip, const QString& resposta, const QString& crachaRecusado);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int indexOf(const QString& ip) const;
    void changed(int row);

    QList<MonitoringRow> m_rows;
};
