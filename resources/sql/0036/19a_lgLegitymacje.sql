-- lgLegitymacje: the rows of Legitymacje, every column with the prefix "lg".
CREATE VIEW lgLegitymacje AS SELECT
    ID,
    IDOsoby AS lgIDOsoby,
    IDProducenta AS lgIDProducenta,
    NrLegitymacji AS lgNrLegitymacji,
    DataOtrzym AS lgDataOtrzym,
    DataWygasn AS lgDataWygasn
FROM Legitymacje;
