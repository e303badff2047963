-- The master database: the layout every new working database starts from.
CREATE TABLE VersionInfo (
  PRN TEXT(20),
  PrevPRN TEXT(20),
  PRNDate DATE,
  CorrectionsMadeDate DATE,
  FileCreatedDate DATE
);
