-- upr_Uprawnienia: the rows of Uprawnienia, every column with the prefix "upr".
CREATE VIEW upr_Uprawnienia AS SELECT
    ID,
    IDOsoby AS uprIDOsoby,
    IDKasy AS uprIDKasy,
    IDLegitymacji AS uprIDLegitymacji
FROM Uprawnienia;
